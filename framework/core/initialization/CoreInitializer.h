#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Event.h"
#include "framework/core/config/Config.h"
#include "framework/core/config/ServicesFacadeConfigNode.h"
#include "framework/core/initialization/CoreServiceInitializer.h"
#include "framework/core/initialization/IRemoteConfigHandler.h"

namespace Strova::Initialization {

// Everything behind the Core facade for one engine: the configuration, the slots, the service
// initializers in start order, the state of an initialization or a shut-down, and the facade's
// events. Main thread.
class CoreInitializer {
public:
    using Type = const engine::TypeInfo*;

    CoreInitializer();
    ~CoreInitializer();
    CoreInitializer(const CoreInitializer&) = delete;
    CoreInitializer& operator=(const CoreInitializer&) = delete;

    // Loads the configuration (cached) and reads "servicesFacade"; false when it is malformed.
    bool LoadLocalConfig();
    void Initialize(std::function<void(bool)> callback);
    void Deinitialize(std::function<void()> callback);
    void ShutDown(bool clearServiceInstances, std::function<void()> callback);

    // The first service, in start order, whose class is or implements the type.
    std::shared_ptr<ICoreServiceBase> FindService(std::type_index type, bool (*matches)(ICoreServiceBase*)) const;
    std::shared_ptr<ICoreServiceBase> SlotInstance(const char* name) const;

    bool IsInitialized() const { return _isInitialized; }
    bool IsInitializing() const { return _isInitializing; }
    bool IsDeinitializing() const { return _isDeinitializing; }
    bool IsShuttingDown() const { return _isShuttingDown; }
    const std::shared_ptr<Data::Config>& Config() const { return _config; }
    const std::shared_ptr<ServicesFacadeConfigNode>& ServicesFacadeConfig() const { return _servicesFacadeConfigNode; }
    const std::shared_ptr<IRemoteConfigHandler>& RemoteConfigHandler() const { return _remoteConfigHandler; }
    const std::vector<std::unique_ptr<CoreServiceInitializer>>& Initializers() const { return _coreServiceInitializers; }

    // Limits which registered service classes (those not chosen through a slot) this engine's
    // Core starts; tests use it to keep their own service classes apart.
    void SetServiceTypeFilter(std::function<bool(const engine::TypeInfo&)> filter) { _serviceTypeFilter = std::move(filter); }

    engine::Event<> WillInitialize, InitializationSucceeded, InitializationFailed, WillDeinitialize, Deinitialized;

private:
    void StartServices();
    bool BuildInitializers();
    bool CheckRequiredServices();
    bool SortInitializers();
    void InitializeNext();
    void OnServiceInitialized(bool result);
    void Finish(bool result);
    void DeinitializeServices(bool clearServiceInstances, std::function<void()> done);
    void DeinitializeFrom(int index, bool clearServiceInstances, std::function<void()> done);
    std::vector<CoreServiceInitializer*> Matching(Type dependency) const;
    void DestroySceneRoots();

    std::function<bool(const engine::TypeInfo&)> _serviceTypeFilter;
    std::vector<CoreSlot> _slots;
    std::shared_ptr<IRemoteConfigHandler> _remoteConfigHandler;
    std::vector<std::unique_ptr<CoreServiceInitializer>> _coreServiceInitializers;
    std::function<void(bool)> _initializationCallback;
    int _currentlyInitializedServiceIndex = 0;
    uint64_t _run = 0;  // the initialization a late completion belongs to
    std::shared_ptr<ServicesFacadeConfigNode> _servicesFacadeConfigNode;
    std::shared_ptr<Data::Config> _config;
    bool _isInitialized = false;
    bool _isInitializing = false;
    bool _isDeinitializing = false;
    bool _isShuttingDown = false;
};

}  // namespace Strova::Initialization
