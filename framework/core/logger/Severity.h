#pragma once
#include <cstdint>

namespace Strova::FilteredLogger {

// Message severities, combinable into masks.
enum class Severity : int32_t { None = 0, Info = 1, Warning = 2, Error = 4, All = 7 };

constexpr Severity operator|(Severity a, Severity b) {
    return static_cast<Severity>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr Severity operator&(Severity a, Severity b) {
    return static_cast<Severity>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
// True when the mask lets any bit of the severity through.
constexpr bool Passes(Severity severity, int32_t mask) { return (static_cast<int32_t>(severity) & mask) != 0; }

// A filter with every bit set, the default of configurations.
constexpr int32_t AllSeverityBits = 2147483647;

}  // namespace Strova::FilteredLogger
