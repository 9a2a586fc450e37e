/*
 * Adds the outputs listed in the application's configuration to the logger on Initialize and takes
 * the same ones out on Deinitialize.
 */
#include "framework/core/logger/LoggerConfiguratorService.h"

#include "framework/core/Core.h"
#include "framework/core/config/Config.h"
#include "framework/core/logger/Log.h"
#include "framework/core/logger/LoggerOutputConfig.h"

namespace Strova::FilteredLogger {

void LoggerConfiguratorService::Initialize() {
    auto config = Core::Config();
    // With no configuration or no logger section, nothing is added, yet the service still counts
    // as initialized.
    if (config && config->ContainsKey(Config::LoggerConfigNode::Key)) {
        auto node = config->GetDeserializedPropertyTree<Config::LoggerConfigNode>(Config::LoggerConfigNode::Key);
        for (const auto& entry : node->outputs) {
            auto output = std::make_shared<Config::LoggerOutputConfig>(entry);
            Log::AddConfig(output);
            // Kept because RemoveConfig recognises a configuration by its address, not its
            // contents.
            _added.push_back(output);
        }
    }
    SetIsInitialized(true);
}

void LoggerConfiguratorService::Deinitialize() {
    for (const auto& output : _added) Log::RemoveConfig(output);
    _added.clear();
    SetIsInitialized(false);
}

}  // namespace Strova::FilteredLogger
