#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "framework/core/initialization/IRemoteConfigHandler.h"

namespace Strova {
class IPluginsService;
}

namespace Strova::Initialization {

// Applies the remote value named by "PluginsRemoteHandlerConfig/coreDiffKey" as a configuration
// patch once Core and the plugins service are up, and again whenever the plugins service
// downloads new remote values. Without a plugins service it only waits.
class PluginsRemoteConfigHandler : public IRemoteConfigHandler {
public:
    ~PluginsRemoteConfigHandler() override;
    void Initialize(std::function<void()> configDownloaded) override;
    void Deinitialize() override;

private:
    void OnCoreInitialized();
    void OnPluginsReady();
    void ApplyRemotePatch();

    std::string _coreDiffKey;
    engine::EventKey _coreSucceeded;
    bool _subscribedToCore = false;
    std::weak_ptr<IPluginsService> _plugins;
    engine::EventKey _pluginsKey;
    engine::EventKey _valuesKey;
    bool _subscribedToPlugins = false;
    bool _subscribedToValues = false;
};

}  // namespace Strova::Initialization
