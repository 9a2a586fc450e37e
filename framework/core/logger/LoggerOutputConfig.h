#pragma once
#include <string>
#include <vector>

#include "framework/core/config/ConfigNode.h"
#include "framework/core/logger/ILoggerOutputConfig.h"

namespace Strova::FilteredLogger::Config {

// One output as the "logger" configuration node describes it.
struct LoggerOutputConfigEntry {
    std::string outputProviderType = "Strova.FilteredLogger.Output.EngineOutput";
    int32_t typeFilter = AllSeverityBits;
    bool disableBuiltInOutput = false;
    std::vector<CategoryConfig> categories;
    STROVA_CONFIG_FIELDS(LoggerOutputConfigEntry, outputProviderType, typeFilter, disableBuiltInOutput, categories)
};

// An output configuration built from a configuration entry.
class LoggerOutputConfig : public ILoggerOutputConfig {
public:
    explicit LoggerOutputConfig(LoggerOutputConfigEntry entry) : _entry(std::move(entry)) {}
    const std::vector<CategoryConfig>* Categories() const override { return &_entry.categories; }
    int32_t TypeFilter() const override { return _entry.typeFilter; }
    std::string OutputProviderType() const override { return _entry.outputProviderType; }
    bool DisableBuiltInOutput() const override { return _entry.disableBuiltInOutput; }

private:
    LoggerOutputConfigEntry _entry;
};

// The "logger" node: the outputs to add besides (or instead of) the built-in one.
class LoggerConfigNode : public Data::ConfigNode {
public:
    static constexpr const char* Key = "logger";
    std::vector<LoggerOutputConfigEntry> outputs;
    STROVA_CONFIG_NODE(LoggerConfigNode, outputs)
};

}  // namespace Strova::FilteredLogger::Config
