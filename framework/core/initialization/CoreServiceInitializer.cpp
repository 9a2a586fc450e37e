/*
 * Carries one service from its class to a running instance and back. Derived constructors fix the
 * class and identifying type, then read the dependency attributes. CreateServiceInstance makes the
 * object, fills the slot and, for an asynchronous service, subscribes to its events; Initialize
 * and Deinitialize then start and stop it. Both asynchronous paths park the caller's completion in
 * a member until an event handler takes it out, while synchronous paths call it before returning.
 * ClearServiceInstance ends the cycle by dropping the subscriptions, the slot entry and the
 * instance.
 */
#include "framework/core/initialization/CoreServiceInitializer.h"

#include "framework/core/ServiceAttributes.h"
#include "framework/core/logger/Log.h"
#include "framework/core/utility/ReflectionUtility.h"

namespace Strova::Initialization {

using Utility::ReflectionUtility;

// The event handlers capture this, and the service may outlive this object through other owners,
// so they are removed here. ServiceInstance is still alive at this point, which keeps _subscribed
// valid.
CoreServiceInitializer::~CoreServiceInitializer() { Unsubscribe(); }

// Without a resolved class there is no attribute to read, and the answer is false.
bool CoreServiceInitializer::FailCoreInitializationOnServiceInitializationFail() const {
    Type type = ServiceType();
    return type && ServiceAttributes::FailCoreInitializationOnServiceInitializationFail(*type);
}

std::string CoreServiceInitializer::ServiceTypeName() const {
    Type type = ServiceType();
    return type ? type->FullName() : std::string();
}

std::string CoreServiceInitializer::IdentifyingTypeName() const {
    Type type = ServiceIdentifyingType();
    return type ? type->FullName() : std::string();
}

// Required names that resolve to no type are kept in UnresolvedRequiredServices, so they can still
// be reported.
void CoreServiceInitializer::ResolveDependencies() {
    Type type = ServiceType();
    if (!type) return;
    for (const auto& name : ServiceAttributes::RequiredServicesOf(*type)) {
        if (Type t = ReflectionUtility::GetType(name)) RequiredServices.push_back(t);
        else UnresolvedRequiredServices.push_back(name);
    }
    // These names only affect ordering, so one that resolves to no type is dropped.
    for (const auto& name : ServiceAttributes::InitializeAfterServicesOf(*type))
        if (Type t = ReflectionUtility::GetType(name)) InitializeAfterServices.push_back(t);
}

bool CoreServiceInitializer::CreateServiceInstance() {
    Type type = ServiceType();
    Type identifying = ServiceIdentifyingType();
    if (!type) return false;
    auto& registry = engine::TypeRegistry::Global();
    // Both checks come before creation, so a wrongly configured class is never constructed and the
    // slot stays untouched.
    if (!identifying || !registry.Implements(*type, identifying->Type()) ||
        !registry.Implements<ICoreServiceBase>(*type)) {
        Log::ErrorFormat("'{0}' is not an implementation of '{1}'. Invalid 'Services Facade Config'.", type->FullName(),
                         IdentifyingTypeName());
        return false;
    }
    ServiceInstance = registry.Create<ICoreServiceBase>(*type);
    if (!ServiceInstance) {
        Log::ErrorFormat("'{0}' is not an implementation of '{1}'. Invalid 'Services Facade Config'.", type->FullName(),
                         IdentifyingTypeName());
        return false;
    }
    // The slot is filled before the service starts, so it already holds the instance while
    // Initialize runs.
    if (CorePropertyInfo) CorePropertyInfo->instance = ServiceInstance;
    if (IAsyncCoreService* async = AsyncService()) {
        _subscribed = async;
        // Each handler empties the stored callback before calling it. A repeated event therefore
        // finds null and does nothing, and the callback may itself begin another start or stop.
        _succeeded = async->InitializationSucceeded().Add(engine::Event<>::Handler([this] {
            if (auto cb = std::exchange(_initializeCallback, nullptr)) cb(true);
        }));
        _failed = async->InitializationFailed().Add(engine::Event<>::Handler([this] {
            if (auto cb = std::exchange(_initializeCallback, nullptr)) cb(false);
        }));
        _deinitialized = async->Deinitialized().Add(engine::Event<>::Handler([this] {
            if (auto cb = std::exchange(_deinitializeCallback, nullptr)) cb();
        }));
    }
    return true;
}

// Clearing _subscribed makes a second call harmless, as when ClearServiceInstance is followed by
// the destructor.
void CoreServiceInitializer::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed->InitializationSucceeded().Remove(_succeeded);
    _subscribed->InitializationFailed().Remove(_failed);
    _subscribed->Deinitialized().Remove(_deinitialized);
    _subscribed = nullptr;
}

void CoreServiceInitializer::ClearServiceInstance() {
    // This has to precede the release below, because _subscribed is a raw pointer into the
    // instance.
    Unsubscribe();
    // A slot that has since been given another instance is left alone.
    if (CorePropertyInfo && CorePropertyInfo->instance == ServiceInstance) CorePropertyInfo->instance = nullptr;
    ServiceInstance = nullptr;
}

void CoreServiceInitializer::Initialize(Completion completion) {
    if (!ServiceInstance) {
        completion(false);
        return;
    }
    // A service that is already running counts as a success and is not started twice.
    if (ServiceInstance->IsInitialized()) {
        completion(true);
        return;
    }
    try {
        if (AsyncService()) {
            Log::InfoFormat("Will initialize service async: {0}", IdentifyingTypeName());
            // Stored before the call, since the service may raise its event from inside
            // Initialize.
            _initializeCallback = std::move(completion);
            ServiceInstance->Initialize();
            return;
        }
        if (ServiceType()->Name() != "EditorLoggerConfiguratorService")
            Log::InfoFormat("Will initialize service synch: {0}", IdentifyingTypeName());
        ServiceInstance->Initialize();
    } catch (const std::exception& e) {
        // A throwing service fails like one that reports failure, instead of stalling Core.
        Log::ErrorFormat("Service of type '{0}' threw while initializing:\n{1}", ServiceTypeName(), std::string(e.what()));
        // The completion sits in the member if the asynchronous branch had taken it, otherwise
        // still in the parameter.
        if (auto cb = std::exchange(_initializeCallback, nullptr)) cb(false);
        else if (completion) completion(false);
        return;
    }
    // A synchronous service has no result event, so its own IsInitialized state after the call is
    // the result.
    completion(ServiceInstance->IsInitialized());
}

void CoreServiceInitializer::Deinitialize(std::function<void()> completion) {
    // A service that was never made, or did not come up, has nothing to stop and completes at
    // once.
    if (!IsServiceInitialized()) {
        completion();
        return;
    }
    try {
        if (AsyncService()) {
            _deinitializeCallback = std::move(completion);
            ServiceInstance->Deinitialize();
            return;
        }
        ServiceInstance->Deinitialize();
    } catch (const std::exception& e) {
        Log::ErrorFormat("Service of type '{0}' threw while deinitializing:\n{1}", ServiceTypeName(), std::string(e.what()));
        // A throwing service still completes, so the caller's shut-down sequence can move on.
        if (auto cb = std::exchange(_deinitializeCallback, nullptr)) cb();
        else if (completion) completion();
        return;
    }
    completion();
}

namespace {
CoreServiceInitializer::Type IdentifyingInterfaceOf(CoreServiceInitializer::Type type) {
    // The first marked base in BasesOf order wins.
    for (auto base : engine::TypeRegistry::Global().BasesOf(*type))
        if (ServiceAttributes::IsServiceIdentifyingType(*base)) return base;
    return type;
}
}  // namespace

TypeCoreServiceInitializer::TypeCoreServiceInitializer(Type serviceType)
    : _serviceType(serviceType), _serviceIdentifyingType(IdentifyingInterfaceOf(serviceType)) {
    // Runs here and not in the base constructor, where the pure virtual ServiceType cannot be
    // called yet.
    ResolveDependencies();
}

TypeConfigurableCoreServiceInitializer::TypeConfigurableCoreServiceInitializer(Type serviceType, CoreSlot& slot)
    : _serviceType(serviceType), _serviceIdentifyingType(slot.interfaceType) {
    // Only the address is kept, so the slot must neither move nor be destroyed while this
    // initializer uses it.
    CorePropertyInfo = &slot;
    ResolveDependencies();
}

}  // namespace Strova::Initialization
