#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/TypeRegistry.h"
#include "framework/core/ICoreService.h"

namespace Strova::Initialization {

// A slot of the Core facade: the interface it holds a service by, and the service once made.
struct CoreSlot {
    const char* name;
    const engine::TypeInfo* interfaceType;
    std::shared_ptr<ICoreServiceBase> instance;
};

// Creates one service, starts it and stops it for Core.
class CoreServiceInitializer {
public:
    using Type = const engine::TypeInfo*;
    using Completion = std::function<void(bool)>;

    virtual ~CoreServiceInitializer();

    // The concrete class; null when none could be resolved.
    virtual Type ServiceType() const = 0;
    // The type the service is known by.
    virtual Type ServiceIdentifyingType() const = 0;
    bool CanCreateInstance() const { return ServiceType() != nullptr; }
    bool FailCoreInitializationOnServiceInitializationFail() const;

    // Makes the instance and puts it in its slot; false (with a logged error) when the class is
    // no implementation of the identifying type or cannot be made.
    virtual bool CreateServiceInstance();
    virtual void ClearServiceInstance();
    // Completes with the service's result: at once for synchronous services, on their event for
    // asynchronous ones. A service that throws fails.
    virtual void Initialize(Completion completion);
    void Deinitialize(std::function<void()> completion);

    std::shared_ptr<ICoreServiceBase> ServiceInstance;
    CoreSlot* CorePropertyInfo = nullptr;
    std::vector<Type> RequiredServices;
    std::vector<Type> InitializeAfterServices;
    // Dependency names no registered type answers to.
    std::vector<std::string> UnresolvedRequiredServices;

    bool IsServiceInitialized() const { return ServiceInstance && ServiceInstance->IsInitialized(); }
    IAsyncCoreService* AsyncService() const { return dynamic_cast<IAsyncCoreService*>(ServiceInstance.get()); }
    std::string ServiceTypeName() const;
    std::string IdentifyingTypeName() const;

protected:
    // Reads the dependency attributes of the service class.
    void ResolveDependencies();

private:
    void Unsubscribe();

    Completion _initializeCallback;
    std::function<void()> _deinitializeCallback;
    IAsyncCoreService* _subscribed = nullptr;
    engine::EventKey _succeeded, _failed, _deinitialized;
};

// A service class found among the registered types; known by the interface that carries the
// identifying-type marker, else by its own class.
class TypeCoreServiceInitializer : public CoreServiceInitializer {
public:
    explicit TypeCoreServiceInitializer(Type serviceType);
    Type ServiceType() const override { return _serviceType; }
    Type ServiceIdentifyingType() const override { return _serviceIdentifyingType; }

private:
    Type _serviceType;
    Type _serviceIdentifyingType;
};

// A Core slot whose class the configuration chooses (or the slot interface's default class).
class TypeConfigurableCoreServiceInitializer : public CoreServiceInitializer {
public:
    TypeConfigurableCoreServiceInitializer(Type serviceType, CoreSlot& slot);
    Type ServiceType() const override { return _serviceType; }
    Type ServiceIdentifyingType() const override { return _serviceIdentifyingType; }

private:
    Type _serviceType;
    Type _serviceIdentifyingType;
};

}  // namespace Strova::Initialization
