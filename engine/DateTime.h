#pragma once
#include <cstdint>
#include <string>

namespace engine {

// A point in time with the local offset it is shown in. Ticks are 100 ns units.
struct DateTime {
    int64_t unixMicros = 0;      // UTC
    int32_t offsetSeconds = 0;   // local offset from UTC; 0 for UTC values
};

}  // namespace engine
