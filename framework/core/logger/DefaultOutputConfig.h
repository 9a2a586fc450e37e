/*
 * Holds the values from which Logger's constructor builds its built-in configuration, with no
 * category rules, so the severity mask alone decides.
 */
#pragma once
#include "framework/core/logger/ILoggerOutputConfig.h"

namespace Strova::FilteredLogger::Config {

// The built-in output's configuration: everything to the engine console.
class DefaultOutputConfig : public ILoggerOutputConfig {
public:
    // Must equal the name Logger.cpp registers for EngineOutput, because CreateOutput looks the
    // class up by this string.
    std::string outputProviderType = "Strova.FilteredLogger.Output.EngineOutput";
    int32_t typeFilter = AllSeverityBits;

    const std::vector<CategoryConfig>* Categories() const override { return nullptr; }
    int32_t TypeFilter() const override { return typeFilter; }
    std::string OutputProviderType() const override { return outputProviderType; }
    bool DisableBuiltInOutput() const override { return false; }
};

}  // namespace Strova::FilteredLogger::Config
