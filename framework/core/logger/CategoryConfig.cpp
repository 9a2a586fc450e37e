/*
 * Packs the three severity switches of a log category into a bit mask and converts the category's
 * settings to and from JSON.
 */
#include "framework/core/logger/CategoryConfig.h"

namespace Strova::FilteredLogger::Config {

// Each severity has its own bit: info and error without warning give 1 | 4 = 5, and all three give
// 7.
int32_t CategoryConfig::EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError) {
    return (logInfo ? 1 : 0) | (logWarning ? 2 : 0) | (logError ? 4 : 0);
}

int32_t CategoryConfig::EvaluateSeverityFilter(std::span<const bool> severityStates) {
    // Entries beyond the end of the span count as off and those after the third are ignored, so
    // {true, true} gives 3.
    auto at = [&](size_t i) { return i < severityStates.size() && severityStates[i]; };
    return EvaluateSeverityFilter(at(0), at(1), at(2));
}

void from_json(const engine::Json& j, CategoryConfig& c) {
    // A key absent from the JSON takes its value from this default-constructed object, not from
    // what c held before.
    const CategoryConfig d;
    c.category = j.value("category", d.category);
    c.logTypeFilter = j.value("logTypeFilter", d.logTypeFilter);
    c.minimumPriority = j.value("minimumPriority", d.minimumPriority);
    c.readOnlyCategory = j.value("readOnlyCategory", d.readOnlyCategory);
}

void to_json(engine::Json& j, const CategoryConfig& c) {
    j = engine::Json{{"category", c.category},
                     {"logTypeFilter", c.logTypeFilter},
                     {"minimumPriority", c.minimumPriority},
                     {"readOnlyCategory", c.readOnlyCategory}};
}

}  // namespace Strova::FilteredLogger::Config
