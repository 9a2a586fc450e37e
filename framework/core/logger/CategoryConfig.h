#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/Json.h"
#include "framework/core/logger/Severity.h"

namespace Strova::FilteredLogger::Config {

// A rule for one dotted category (a namespace, a class or a method): which severities pass and
// from which priority on.
struct CategoryConfig {
    std::string category;
    int32_t logTypeFilter = AllSeverityBits;
    uint32_t minimumPriority = 0;
    bool readOnlyCategory = false;

    static int32_t EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError);
    static int32_t EvaluateSeverityFilter(std::span<const bool> severityStates);
};

void from_json(const engine::Json& j, CategoryConfig& c);
void to_json(engine::Json& j, const CategoryConfig& c);

}  // namespace Strova::FilteredLogger::Config
