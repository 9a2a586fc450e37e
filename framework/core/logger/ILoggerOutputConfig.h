#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/logger/CategoryConfig.h"

namespace Strova::FilteredLogger::Config {

// What one output shows: a severity mask, optional category rules, and the output class.
class ILoggerOutputConfig {
public:
    virtual ~ILoggerOutputConfig() = default;
    // Null when the configuration has no category rules.
    virtual const std::vector<CategoryConfig>* Categories() const = 0;
    virtual int32_t TypeFilter() const = 0;
    // Full type name of the output class.
    virtual std::string OutputProviderType() const = 0;
    virtual bool DisableBuiltInOutput() const = 0;
};

}  // namespace Strova::FilteredLogger::Config
