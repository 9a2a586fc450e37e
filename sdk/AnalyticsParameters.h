#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Talvane::HyperCasual {

// One parameter of an analytics event: no value (skipped), text, bool, 32- or 64-bit integer,
// float or double; each goes into the native bundle as its own kind.
using AnalyticsValue = std::variant<std::monostate, std::string, bool, int32_t, int64_t, float, double>;
// Parameters in insertion order.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

}  // namespace Talvane::HyperCasual
