#pragma once
#include <memory>
#include <vector>

#include "framework/core/logger/ILoggerOutputConfigLoader.h"

namespace Strova::FilteredLogger {

class Logger;

// Finds the registered output configuration loaders, makes one of each and feeds their
// configurations (and later changes) to the logger.
class LoggerOutputInitializer {
public:
    explicit LoggerOutputInitializer(Logger& logger) : _logger(logger) {}
    void LoadOutputsConfigs();
    const std::vector<std::shared_ptr<ILoggerOutputConfigLoader>>& Loaders() const { return _loaders; }

private:
    void OnConfigChanged(const ILoggerOutputConfigLoader::ConfigPtr& newConfig,
                         const ILoggerOutputConfigLoader::ConfigPtr& oldConfig);
    bool AnyLoaderAutogenerates() const;

    Logger& _logger;
    std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> _loaders;
};

}  // namespace Strova::FilteredLogger
