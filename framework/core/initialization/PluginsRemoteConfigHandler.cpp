/*
 * Feeds a remote value into the configuration through a chain of events. Initialize reads the key
 * and waits for Core's success; OnCoreInitialized then finds the plugins service and, if that is
 * not yet up, waits for it too. OnPluginsReady listens for downloads and applies the current value
 * at once. Deinitialize undoes whichever subscriptions the chain had reached.
 */
#include "framework/core/initialization/PluginsRemoteConfigHandler.h"

#include "framework/core/Core.h"
#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigTools.h"
#include "framework/core/config/ServicesFacadeConfigNode.h"
#include "framework/core/services/ServiceSlots.h"

namespace Strova::Initialization {

PluginsRemoteConfigHandler::~PluginsRemoteConfigHandler() = default;

void PluginsRemoteConfigHandler::Initialize(std::function<void()> configDownloaded) {
    auto config = Core::Config();
    // Without a configuration, a default-constructed node supplies the key.
    auto node = config ? config->GetDeserializedPropertyTree<PluginsRemoteHandlerConfig>(PluginsRemoteHandlerConfig::Key)
                       : std::make_shared<PluginsRemoteHandlerConfig>();
    _coreDiffKey = node->coreDiffKey;
    // With an empty key nothing is subscribed, so none of the later steps run.
    if (!_coreDiffKey.empty()) {
        _coreSucceeded = Core::InitializationSucceeded().Add(engine::Event<>::Handler([this] { OnCoreInitialized(); }));
        _subscribedToCore = true;
    }
    // Remote values arrive through the plugins service, which starts with the other services, so
    // nothing is downloaded before they start: a waiting Core may go on at once.
    if (configDownloaded) configDownloaded();
}

// The flags tell which event keys are in use, so this may be called at any stage or twice. The
// handlers capture this, so it has to run before the object is destroyed.
void PluginsRemoteConfigHandler::Deinitialize() {
    if (_subscribedToCore) Core::InitializationSucceeded().Remove(_coreSucceeded);
    _subscribedToCore = false;
    // Only a weak reference is held; if the service is already gone, there is nothing left to
    // unsubscribe from.
    if (auto plugins = _plugins.lock()) {
        if (_subscribedToValues) plugins->RemoteValuesDownloaded().Remove(_valuesKey);
        if (_subscribedToPlugins)
            if (auto* async = dynamic_cast<IAsyncCoreService*>(plugins.get())) async->InitializationSucceeded().Remove(_pluginsKey);
    }
    _subscribedToValues = _subscribedToPlugins = false;
    _plugins.reset();
}

void PluginsRemoteConfigHandler::OnCoreInitialized() {
    auto plugins = Core::Plugins();
    if (!plugins) return;
    _plugins = plugins;
    if (plugins->IsInitialized()) {
        OnPluginsReady();
        return;
    }
    if (auto* async = dynamic_cast<IAsyncCoreService*>(plugins.get())) {
        _pluginsKey = async->InitializationSucceeded().Add(engine::Event<>::Handler([this] { OnPluginsReady(); }));
        _subscribedToPlugins = true;
    }
}

void PluginsRemoteConfigHandler::OnPluginsReady() {
    auto plugins = _plugins.lock();
    if (!plugins) return;
    // A second subscription would overwrite _valuesKey, and the first could then no longer be
    // removed.
    if (!_subscribedToValues) {
        _valuesKey = plugins->RemoteValuesDownloaded().Add(engine::Event<>::Handler([this] { ApplyRemotePatch(); }));
        _subscribedToValues = true;
    }
    // Values that arrived before the subscription raise no further event, so they are picked up
    // here.
    ApplyRemotePatch();
}

void PluginsRemoteConfigHandler::ApplyRemotePatch() {
    auto plugins = _plugins.lock();
    if (!plugins) return;
    std::string patch = plugins->GetRemoteValue(_coreDiffKey);
    // An empty value leaves the configuration as it is.
    if (!patch.empty()) Data::ConfigTools::ApplyPatch(patch, true);
}

}  // namespace Strova::Initialization
