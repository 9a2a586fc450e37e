#pragma once
#include <memory>

#include "engine/Event.h"
#include "framework/core/logger/ILoggerOutputConfig.h"

namespace Strova::FilteredLogger {

// Supplies an output configuration to the logger and tells it when that configuration changes.
// The logger finds every registered class implementing this and makes one of each.
class ILoggerOutputConfigLoader {
public:
    using ConfigPtr = std::shared_ptr<Config::ILoggerOutputConfig>;
    virtual ~ILoggerOutputConfigLoader() = default;
    // (new configuration, old configuration); either may be null.
    engine::Event<ConfigPtr, ConfigPtr> LoggerOutputConfigChangedFrom;
    virtual bool AutogenerateCategories() const = 0;
    virtual ConfigPtr Load() = 0;
};

}  // namespace Strova::FilteredLogger
