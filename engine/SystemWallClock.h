#pragma once
#include "engine/WallClock.h"

namespace engine {

// The machine's clock, shown at the machine's local offset (daylight saving included).
class SystemWallClock : public IWallClock {
public:
    DateTime NowUtc() const override;
    DateTime NowLocal() const override;

    // The local offset in force at an instant, from the C library's time zone rules.
    static int32_t LocalOffsetAt(int64_t unixMicros);
};

}  // namespace engine
