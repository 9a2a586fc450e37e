/*
 * Creates one loader for each ILoggerOutputConfigLoader type that reflection finds, passes their
 * configurations to the logger and swaps those when a loader reports a change. LoadOutputsConfigs
 * comes first and is meant to run once, as it fills the _loaders list that the change handler
 * reads.
 */
#include "framework/core/logger/LoggerOutputInitializer.h"

#include "framework/core/logger/Logger.h"
#include "framework/core/utility/ReflectionUtility.h"

namespace Strova::FilteredLogger {

void LoggerOutputInitializer::LoadOutputsConfigs() {
    using Utility::ReflectionUtility;
    for (auto type : ReflectionUtility::GetInheritingTypes<ILoggerOutputConfigLoader>())
        if (auto loader = ReflectionUtility::CreateInstanceAs<ILoggerOutputConfigLoader>(type)) _loaders.push_back(loader);
    if (_loaders.empty()) {
        _logger.SetAutogenerateCategories(true);
        return;
    }
    bool autogenerate = false;
    for (auto& loader : _loaders) {
        // The handler captures this, so the initializer must outlive any change event its loaders
        // raise.
        loader->LoggerOutputConfigChangedFrom.Add(
            [this](ILoggerOutputConfigLoader::ConfigPtr n, ILoggerOutputConfigLoader::ConfigPtr o) { OnConfigChanged(n, o); });
        if (loader->Load()) {
            _logger.AddConfig(loader->Load());
            autogenerate = autogenerate || loader->AutogenerateCategories();
        }
    }
    _logger.SetAutogenerateCategories(autogenerate);
}

void LoggerOutputInitializer::OnConfigChanged(const ILoggerOutputConfigLoader::ConfigPtr& newConfig,
                                              const ILoggerOutputConfigLoader::ConfigPtr& oldConfig) {
    // Either side may be null: no old configuration makes this a plain addition, no new one a
    // plain removal.
    if (oldConfig) _logger.RemoveConfig(oldConfig);
    if (newConfig) _logger.AddConfig(newConfig);
    // Asks all loaders again, since another one may still want autogeneration.
    _logger.SetAutogenerateCategories(AnyLoaderAutogenerates());
}

bool LoggerOutputInitializer::AnyLoaderAutogenerates() const {
    for (const auto& loader : _loaders)
        if (loader->AutogenerateCategories()) return true;
    return false;
}

}  // namespace Strova::FilteredLogger
