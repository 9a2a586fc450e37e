/*
 * Starts and stops the framework's services. Initialize loads the configuration, optionally waits
 * for the remote handler, and then StartServices builds one initializer per service class, checks
 * the requirements, sorts by dependency and creates the instances. Services are then initialized
 * one after another, with each completion starting the next, until Finish reports the result.
 * Deinitialize and ShutDown walk the same list backwards. The slots, the initializer list, the
 * current index and the run number are shared by these steps, and the run number keeps completions
 * of an abandoned start from acting on a newer one.
 */
#include "framework/core/initialization/CoreInitializer.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "framework/core/Core.h"
#include "framework/core/CoreTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/ServiceAttributes.h"
#include "framework/core/config/ConfigTools.h"
#include "framework/core/logger/ILoggerConfiguratorService.h"
#include "framework/core/logger/Log.h"
#include "framework/core/services/IActivityService.h"
#include "framework/core/services/IAssetsService.h"
#include "framework/core/services/IFrameHostService.h"
#include "framework/core/services/IInputService.h"
#include "framework/core/services/ServiceSlots.h"
#include "framework/core/utility/ReflectionUtility.h"
#include "framework/core/utility/TopologicalSort.h"

namespace Strova::Initialization {

using Utility::ReflectionUtility;

namespace {
constexpr const char* FacadeName = "Core";

// The interface pointer is null when the registry does not know the type; BuildInitializers
// reports such a slot and passes over it.
template <class I>
CoreSlot Slot(const char* name) {
    return CoreSlot{name, engine::TypeRegistry::Global().Find<I>(), nullptr};
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}
}  // namespace

CoreInitializer::CoreInitializer() {
    // The types have to be registered before the slots are filled, because each slot looks up its
    // interface in the registry.
    RegisterCoreTypes();
    // The facade's service properties, in declaration order.
    _slots = {
        Slot<IDataService>("Data"),
        Slot<IFrameHostService>("FrameHost"),
        Slot<IActivityService>("Activity"),
        Slot<IStateService>("States"),
        Slot<IInputService>("Input"),
        Slot<Assets::IAssetsService>("Assets"),
        Slot<IAdvertsService>("Adverts"),
        Slot<IAudioService>("Audio"),
        Slot<ILocalizationService>("Localization"),
        Slot<IPluginsService>("Plugins"),
        Slot<IStoreService>("Store"),
        Slot<IUIService>("UI"),
        Slot<FilteredLogger::ILoggerConfiguratorService>("LoggerConfigurator"),
    };
}

CoreInitializer::~CoreInitializer() = default;

// A load that throws becomes false, which Initialize passes on as a failed start. The facade node
// read here must be set before Initialize or OnServiceInitialized uses it.
bool CoreInitializer::LoadLocalConfig() {
    try {
        _config = Data::ConfigTools::LoadConfig();
    } catch (const std::exception&) {
        return false;  // "Corrupted config file" is logged by the loader
    }
    _servicesFacadeConfigNode = _config->GetDeserializedPropertyTree<ServicesFacadeConfigNode>(ServicesFacadeConfigNode::Key);
    return true;
}

// A call that is turned down because the core is running or starting does not invoke its callback;
// the error in the log is its only result. An accepted call reports through Finish, unless
// ShutDown ends the run first.
void CoreInitializer::Initialize(std::function<void(bool)> callback) {
    if (_isInitialized) {
        Log::Error("Core is already initialized. Cannot initialize it again until it's deinitialized.");
        return;
    }
    if (_isInitializing) {
        Log::Error(
            "Core is in process of initialization. Cannot Initialize it again until current initialization process fails "
            "or until it's deinitialized.");
        return;
    }
    WillInitialize.Raise();
    _initializationCallback = std::move(callback);
    _isInitializing = true;
    // Callbacks of this run capture the number. ShutDown raises it, so they can tell that their
    // run is over.
    const uint64_t run = ++_run;
    if (!LoadLocalConfig()) {
        Finish(false);
        return;
    }
    const std::string& handlerName = _servicesFacadeConfigNode->remoteConfigHandlerTypeName;
    _remoteConfigHandler = nullptr;
    // An empty name is a valid choice and logs nothing. A name that cannot be resolved is logged,
    // and the start goes on without a handler.
    if (!handlerName.empty()) {
        _remoteConfigHandler = ReflectionUtility::CreateInstanceAs<IRemoteConfigHandler>(handlerName);
        if (!_remoteConfigHandler)
            Log::ErrorFormat(
                "The reflected type {0} was not found in Assembly. This might have happened because of namespace change. "
                "Please verify your 'Services Facade Config'",
                handlerName);
    }
    if (_remoteConfigHandler && _servicesFacadeConfigNode->waitForRemoteConfig) {
        _remoteConfigHandler->Initialize([this, run] {
            if (run == _run && _isInitializing && _coreServiceInitializers.empty()) StartServices();
        });
        return;
    }
    // The handler gets an empty callback here, so neither its result nor its duration affects the
    // start of the services.
    if (_remoteConfigHandler) _remoteConfigHandler->Initialize({});
    StartServices();
}

void CoreInitializer::StartServices() {
    if (!Data::ConfigTools::IsHashValid())
        if (auto plugins = std::dynamic_pointer_cast<IPluginsService>(SlotInstance("Plugins")))
            plugins->TrackEvent("core_config_hash_mismatch");
    Exceptions::Initialize(_config->GetPropertyTree("diagnostics"));
    // The order matters: the check and the sort both work on the list that BuildInitializers
    // fills, and the check makes sure that each required type matches exactly one service before
    // the sort uses it.
    if (!BuildInitializers() || !CheckRequiredServices() || !SortInitializers()) {
        // After a failed setup nothing is carried over, so the next attempt creates its instances
        // anew. A failure during service initialization is different: the list stays, and
        // BuildInitializers takes over its instances.
        for (auto& init : _coreServiceInitializers) init->ClearServiceInstance();
        _coreServiceInitializers.clear();
        Finish(false);
        return;
    }
    // The instances are all created before the first one is initialized, so a service can already
    // look up another that is initialized later. Instances taken over from an earlier run are not
    // created again.
    for (auto& init : _coreServiceInitializers)
        if (!init->ServiceInstance) init->CreateServiceInstance();
    _currentlyInitializedServiceIndex = 0;
    InitializeNext();
}

// Configuration mistakes in a slot are logged and the slot is left out, without failing here. The
// start fails later, in CheckRequiredServices, if another service requires what is missing.
bool CoreInitializer::BuildInitializers() {
    auto& registry = engine::TypeRegistry::Global();
    // Instances of an earlier, failed run stay (and stay initialised).
    std::map<Type, std::shared_ptr<ICoreServiceBase>> kept;
    for (auto& init : _coreServiceInitializers) {
        // The map takes its own reference first, because the next line makes the initializer let
        // go of the instance.
        if (init->ServiceInstance) kept[init->ServiceType()] = init->ServiceInstance;
        init->ClearServiceInstance();
    }
    _coreServiceInitializers.clear();

    std::set<Type> slotInterfaces;
    std::set<Type> created;
    for (auto& slot : _slots) {
        slot.instance = nullptr;
        if (!slot.interfaceType || ServiceAttributes::TypeKey(*slot.interfaceType).empty()) {
            Log::ErrorFormat("Cannot Initialize Service of type {0}. No 'ServiceTypeKeyAttribute' found on it.",
                             slot.interfaceType ? slot.interfaceType->FullName() : std::string(slot.name));
            continue;
        }
        // The interface is noted before a class is chosen. A slot whose class is missing or
        // invalid therefore still keeps other classes for that interface from starting on their
        // own below.
        slotInterfaces.insert(slot.interfaceType);
        // With the type key audioServiceType the path becomes
        // servicesFacade/servicesConfig/audioServiceType. A missing or empty value there falls
        // back to the interface's default class.
        const std::string path =
            std::string(ServicesFacadeConfigNode::CoreServicesConfigPath) + "/" + ServiceAttributes::TypeKey(*slot.interfaceType);
        std::string typeName = _config->GetProperty(path);
        if (typeName.empty()) typeName = ServiceAttributes::DefaultType(*slot.interfaceType);
        if (typeName.empty()) continue;  // a slot no class fills yet
        Type type = nullptr;
        try {
            type = ReflectionUtility::GetTypeIncludingFormerNames(typeName);
        } catch (const std::exception&) {
            // A lookup that throws is treated like one that finds nothing, so one bad class name
            // does not end the whole setup.
            type = nullptr;
        }
        if (!type) {
            Log::ErrorFormat(
                "The reflected type {0} was not found in Assembly. This might have happened because of namespace change. "
                "Please verify your 'Services Facade Config'",
                typeName);
            continue;
        }
        if (!registry.Implements(*type, slot.interfaceType->Type())) {
            Log::ErrorFormat("'{0}' is not an implementation of '{1}'. Invalid 'Services Facade Config'.", type->FullName(),
                             slot.interfaceType->FullName());
            continue;
        }
        if (created.count(type)) continue;  // one instance per class
        created.insert(type);
        _coreServiceInitializers.push_back(std::make_unique<TypeConfigurableCoreServiceInitializer>(type, slot));
    }
    // Services that belong to no slot are found through the registry. Classes already chosen
    // above, obsolete ones and those the filter rejects are passed over.
    for (Type type : registry.Implementing<ICoreServiceBase>()) {
        if (created.count(type) || ServiceAttributes::IsObsolete(*type)) continue;
        if (_serviceTypeFilter && !_serviceTypeFilter(*type)) continue;
        // A class for a slot starts only when the slot chose it.
        bool forSlot = false;
        for (Type iface : slotInterfaces)
            if (registry.Implements(*type, iface->Type())) forSlot = true;
        if (forSlot) continue;
        created.insert(type);
        _coreServiceInitializers.push_back(std::make_unique<TypeCoreServiceInitializer>(type));
    }
    // Instances are matched by exact class. One whose class is no longer in the list is released
    // when the map goes out of scope.
    for (auto& init : _coreServiceInitializers) {
        auto it = kept.find(init->ServiceType());
        if (it == kept.end()) continue;
        init->ServiceInstance = it->second;
        // The slots were emptied above, so a reused instance has to be put back into its slot as
        // well, or SlotInstance would not find it.
        if (init->CorePropertyInfo) init->CorePropertyInfo->instance = it->second;
    }
    return true;
}

// A dependency can name the service's class or its identifying type. An obsolete dependency also
// matches a related identifying type, in either direction of inheritance, so a requirement written
// against an old type can be met by the service that took over from it.
std::vector<CoreServiceInitializer*> CoreInitializer::Matching(Type dependency) const {
    auto& registry = engine::TypeRegistry::Global();
    std::vector<CoreServiceInitializer*> out;
    for (const auto& init : _coreServiceInitializers) {
        bool match = dependency == init->ServiceType() || dependency == init->ServiceIdentifyingType();
        if (!match && ServiceAttributes::IsObsolete(*dependency) && init->ServiceIdentifyingType())
            match = registry.Implements(*dependency, init->ServiceIdentifyingType()->Type()) ||
                    registry.Implements(*init->ServiceIdentifyingType(), dependency->Type());
        if (match) out.push_back(init.get());
    }
    return out;
}

// A required type must match exactly one service: none counts as missing, and two or more count as
// redundant because the choice would be ambiguous. The check stops at the first service with a
// problem, so a log may show only part of what is wrong. InitializeAfterServices is not checked,
// since those entries affect the order alone.
bool CoreInitializer::CheckRequiredServices() {
    for (const auto& init : _coreServiceInitializers) {
        std::vector<std::string> missing = init->UnresolvedRequiredServices;
        std::vector<std::string> redundant;
        for (Type required : init->RequiredServices) {
            const size_t count = Matching(required).size();
            if (count == 0) missing.push_back(required->FullName());
            else if (count > 1) redundant.push_back(required->FullName());
        }
        if (missing.empty() && redundant.empty()) continue;
        std::string text = "Cannot Initialize Core. Services required by '" + init->ServiceTypeName() +
                           "' are not set up correctly.";
        if (!missing.empty()) text += "\nMissing required services: " + Join(missing);
        if (!redundant.empty()) text += "\nRedundant implementations found of required service types:" + Join(redundant);
        text += "\nCheck Service Facade Config Node, install missing services or remove redundant implementations of services.";
        Log::Error(text);
        return false;
    }
    return true;
}

// If A requires B, the list A, B becomes B, A. Deinitialization relies on this order too, because
// it runs through the list from the end.
bool CoreInitializer::SortInitializers() {
    std::vector<CoreServiceInitializer*> source;
    for (const auto& init : _coreServiceInitializers) source.push_back(init.get());
    std::vector<CoreServiceInitializer*> order;
    try {
        order = Utility::TopologicalSort<CoreServiceInitializer*>(
            source,
            [this](CoreServiceInitializer* const& init) {
                std::vector<CoreServiceInitializer*> deps;
                for (Type t : init->RequiredServices)
                    for (auto* m : Matching(t)) deps.push_back(m);
                // These entries add ordering without a requirement: a type that matches no service
                // simply adds no dependency.
                for (Type t : init->InitializeAfterServices)
                    for (auto* m : Matching(t)) deps.push_back(m);
                return deps;
            },
            true, [](CoreServiceInitializer* const& init) { return init->ServiceTypeName(); });
    } catch (const std::exception& e) {
        Log::ErrorFormat("Core initialization failed. Cyclic dependency between services found. "
                         "Details can be found in inner exception:\n'{0}'",
                         std::string(e.what()));
        return false;
    }
    std::vector<std::unique_ptr<CoreServiceInitializer>> sorted;
    for (auto* init : order) {
        auto it = std::find_if(_coreServiceInitializers.begin(), _coreServiceInitializers.end(),
                               [init](const auto& p) { return p.get() == init; });
        // Moving the owner leaves the initializer at its address, so the raw pointers in the order
        // stay valid. Moved-out entries are null and cannot match a later search.
        sorted.push_back(std::move(*it));
    }
    _coreServiceInitializers = std::move(sorted);
    return true;
}

// Runs one step of the chain and returns; the completion callback goes on from there. A service
// that completes inside the call leads back here through OnServiceInitialized, so such steps nest
// on the stack.
void CoreInitializer::InitializeNext() {
    if (!_isInitializing) return;
    if (_currentlyInitializedServiceIndex >= static_cast<int>(_coreServiceInitializers.size())) {
        Finish(true);
        return;
    }
    const uint64_t run = _run;
    // The index is copied because the member moves on when the service completes. A second
    // completion for the same service then carries an old index and is ignored.
    const int index = _currentlyInitializedServiceIndex;
    _coreServiceInitializers[static_cast<size_t>(index)]->Initialize([this, run, index](bool result) {
        // A late completion from a run that was shut down, or a repeated one, changes nothing.
        if (run != _run || !_isInitializing || index != _currentlyInitializedServiceIndex) return;
        OnServiceInitialized(result);
    });
}

void CoreInitializer::OnServiceInitialized(bool result) {
    auto& init = *_coreServiceInitializers[static_cast<size_t>(_currentlyInitializedServiceIndex)];
    Log::InfoFormat("Initialize service of type '{0}'", init.ServiceTypeName());
    const auto& ignored = _servicesFacadeConfigNode->ignoredInitializationFailureTypes;
    // The names in the configuration are compared with ServiceTypeName as whole strings, including
    // case.
    const bool ignoredFailure = std::find(ignored.begin(), ignored.end(), init.ServiceTypeName()) != ignored.end();
    if (result || !init.FailCoreInitializationOnServiceInitializationFail() || ignoredFailure) {
        // The index advances before the next step reads it. If the last of three services fails
        // but is tolerated, the index goes from 2 to 3, and InitializeNext finishes with success.
        _currentlyInitializedServiceIndex++;
        InitializeNext();
        return;
    }
    Log::ErrorFormat("Core initialization failed. Service that failed to initialize is '{0}'", init.ServiceTypeName());
    // Services after the failed one are not initialized. Those already initialized are not undone
    // here; they stay in the list for another attempt or for ShutDown.
    Finish(false);
}

void CoreInitializer::Finish(bool result) {
    Log::InfoFormat("'{0}' initialization finished with {1}.", FacadeName, std::string(result ? "success" : "failure"));
    // Both flags are settled before the states start and the events go out, so code called from
    // here sees the final outcome.
    _isInitialized = result;
    _isInitializing = false;
    if (result) {
        // States start before the success event and the callback, so the listeners of both find
        // them already started.
        if (auto states = std::dynamic_pointer_cast<IStateService>(SlotInstance("States"))) states->StartStates();
        InitializationSucceeded.Raise();
    } else {
        InitializationFailed.Raise();
    }
    // The member is emptied before the call, so the callback can start a new run and its own
    // callback is not overwritten afterwards.
    if (auto callback = std::exchange(_initializationCallback, nullptr)) callback(result);
}

void CoreInitializer::DestroySceneRoots() {
    if (!engine::Engine::HasCurrent()) return;
    engine::Scenes& scenes = engine::Engine::Current().GetScenes();
    if (engine::Scene* scene = scenes.GetSceneByName("Core"))
        for (engine::SceneObject* root : scene->RootObjects()) scenes.Destroy(*root);
}

// Stops a core that has started fully and keeps the service instances, which BuildInitializers
// reuses in the next run. A rejected call logs a warning and does not invoke the callback.
void CoreInitializer::Deinitialize(std::function<void()> callback) {
    if (!_isInitialized) {
        Log::Warning("Cannot start deinitialization process until Core is initialized.");
        return;
    }
    if (_isDeinitializing) {
        Log::Warning("Core is being deinitialized. Cannot start another deinitialization process until current one is finished.");
        return;
    }
    WillDeinitialize.Raise();
    _isDeinitializing = true;
    // States exit while the services are still up, since leaving a state may need them.
    if (auto states = std::dynamic_pointer_cast<IStateService>(SlotInstance("States"))) states->ExitAllStates();
    DestroySceneRoots();
    DeinitializeServices(false, std::move(callback));
}

// Unlike Deinitialize this also works during a start or after a failed one, and it can drop the
// instances. The callback of an interrupted start is discarded without being called.
void CoreInitializer::ShutDown(bool clearServiceInstances, std::function<void()> callback) {
    if (_isDeinitializing) {
        Log::Warning("Core is being deinitialized. Cannot start another deinitialization process until current one is finished.");
        return;
    }
    _isShuttingDown = true;
    WillDeinitialize.Raise();
    _isDeinitializing = true;
    // A start still under way ends here; its late completions are ignored.
    _run++;
    _isInitializing = false;
    _initializationCallback = nullptr;
    if (auto states = std::dynamic_pointer_cast<IStateService>(SlotInstance("States"))) states->ExitAllStates();
    DestroySceneRoots();
    DeinitializeServices(clearServiceInstances, [this, callback = std::move(callback)] {
        // The flag is cleared before the callback runs, so the callback no longer sees a shutdown
        // in progress.
        _isShuttingDown = false;
        if (callback) callback();
    });
}

void CoreInitializer::DeinitializeServices(bool clearServiceInstances, std::function<void()> done) {
    Log::InfoFormat("Deinitializing Core class of type '{0}'", FacadeName);
    // Starting at the end takes a service down before those it depends on. With no services the
    // index starts at -1, the loop is skipped and the closing steps run at once.
    DeinitializeFrom(static_cast<int>(_coreServiceInitializers.size()) - 1, clearServiceInstances, std::move(done));
}

// With three services of which the middle one is asynchronous, the loop handles index 2, starts
// index 1 and returns. When that service reports back, the method is entered again with index 0.
// Services that complete at once stay in the loop and add no stack depth.
void CoreInitializer::DeinitializeFrom(int index, bool clearServiceInstances, std::function<void()> done) {
    for (; index >= 0; index--) {
        auto& init = *_coreServiceInitializers[static_cast<size_t>(index)];
        // After an interrupted or failed start the list also holds services that were never
        // initialized; they have nothing to undo.
        if (!init.IsServiceInitialized()) continue;
        Log::InfoFormat("Deinitialize service of type '{0}'", init.ServiceTypeName());
        // Synchronous services complete inside the call; an asynchronous one continues the
        // sequence from its event.
        struct Progress {
            bool waiting = false;
            bool finished = false;
        };
        // The progress record is shared because the callback can outlive this call. Whether
        // waiting is already set tells the callback if the loop is still running or has returned.
        auto progress = std::make_shared<Progress>();
        // The done function is copied into the callback, not moved, because the loop still needs
        // it for the remaining services.
        init.Deinitialize([this, index, clearServiceInstances, done, progress]() mutable {
            if (!progress->waiting) {
                progress->finished = true;
                return;
            }
            DeinitializeFrom(index - 1, clearServiceInstances, std::move(done));
        });
        if (!progress->finished) {
            progress->waiting = true;
            return;
        }
    }
    // Reached once, after the last service has completed. The remote handler therefore outlasts
    // the services.
    if (_remoteConfigHandler) _remoteConfigHandler->Deinitialize();
    if (clearServiceInstances) {
        for (auto& init : _coreServiceInitializers) init->ClearServiceInstance();
        _coreServiceInitializers.clear();
        // The slots hold references of their own, so they must be emptied too, or the instances
        // would live on.
        for (auto& slot : _slots) slot.instance = nullptr;
        _remoteConfigHandler = nullptr;
    }
    // The flags are cleared before the event and the callback, so either of them may start the
    // core again.
    _isDeinitializing = false;
    _isInitialized = false;
    Deinitialized.Raise();
    if (done) done();
}

// Returns the first match in list order, which after sorting is the initialization order. A match
// by class can still yield null if its instance has not been created yet. The matches function
// tests the live object and covers relations that the registry does not report.
std::shared_ptr<ICoreServiceBase> CoreInitializer::FindService(std::type_index type, bool (*matches)(ICoreServiceBase*)) const {
    auto& registry = engine::TypeRegistry::Global();
    for (const auto& init : _coreServiceInitializers) {
        Type serviceType = init->ServiceType();
        const bool byType = serviceType && registry.Implements(*serviceType, type);
        const bool byInstance = init->ServiceInstance && matches(init->ServiceInstance.get());
        if (byType || byInstance) return init->ServiceInstance;
    }
    return nullptr;
}

// Names are compared by content, not by pointer. An unknown name and an empty slot both give null,
// so callers test the result.
std::shared_ptr<ICoreServiceBase> CoreInitializer::SlotInstance(const char* name) const {
    for (const auto& slot : _slots)
        if (std::string_view(slot.name) == name) return slot.instance;
    return nullptr;
}

}  // namespace Strova::Initialization
