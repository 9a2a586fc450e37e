/*
 * Forwards the framework's static entry points to one CoreInitializer, which holds the state, the
 * configuration and the service instances. AutoStart prepares the thread, the application values
 * and the core types, then loads the local configuration and may start the services. The service
 * getters look up a named slot at each call, so they follow whatever instance stands there now. No
 * state is kept here beyond the initializers themselves.
 */
#include "framework/core/Core.h"

#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "framework/core/Application.h"
#include "framework/core/CoreTypes.h"
#include "framework/core/initialization/CoreInitializer.h"
#include "framework/core/logger/ILoggerConfiguratorService.h"
#include "framework/core/services/IActivityService.h"
#include "framework/core/services/IAssetsService.h"
#include "framework/core/services/IFrameHostService.h"
#include "framework/core/services/IInputService.h"
#include "framework/core/services/ServiceSlots.h"
#include "framework/core/utility/ThreadUtility.h"
#include "platform/EngineScoped.h"

namespace Strova {

using Initialization::CoreInitializer;

namespace {
// Null when the slot is empty or its instance does not implement I, so callers must test the
// result, as RequestBack does.
template <class I>
std::shared_ptr<I> Slot(const char* name) {
    return std::dynamic_pointer_cast<I>(Core::Initializer().SlotInstance(name));
}
}  // namespace

CoreInitializer& Core::Initializer() {
    static platform::EngineScoped<CoreInitializer> scoped([] { return std::make_shared<CoreInitializer>(); });
    // The engine keeps its initializer alive until it ends.
    if (auto current = scoped.Get()) return *current;
    // Serves callers while no engine is current. It is a separate object that lives until the
    // process ends, so what is set on it does not carry over to an engine's own initializer.
    static CoreInitializer withoutEngine;
    return withoutEngine;
}

// Must run on the main thread, since the first step takes no thread argument and marks the
// caller's. The application values are cached before any service starts, so services can read them
// from other threads. The steps above the state check run again on a repeated call, which
// refreshes those values.
void Core::AutoStart() {
    Utility::ThreadUtility::SetMainThreadId();
    Application::CacheRuntimeValues();
    RegisterCoreTypes();
    CoreInitializer& initializer = Initializer();
    if (initializer.IsInitialized() || initializer.IsInitializing()) return;
    if (!initializer.LoadLocalConfig()) return;  // a malformed configuration is logged; nothing starts
    // Read only after LoadLocalConfig has succeeded, because the setting comes from the
    // configuration. When it is off, the core waits for an explicit Initialize.
    if (initializer.ServicesFacadeConfig()->initializeCoreAutomatically) Initialize();
}

bool Core::IsInitialized() { return Initializer().IsInitialized(); }
bool Core::IsInitializing() { return Initializer().IsInitializing(); }
bool Core::IsShuttingDown() { return Initializer().IsShuttingDown(); }
bool Core::IsDeinitializing() { return Initializer().IsDeinitializing(); }
std::shared_ptr<Data::Config> Core::Config() { return Initializer().Config(); }

// Finds the scene by name and creates it on first use, so later calls get the same one as long as
// it exists. Unlike Initializer(), this has no fallback for a missing engine.
engine::Scene& Core::Scene() {
    engine::Scenes& scenes = engine::Engine::Current().GetScenes();
    if (engine::Scene* scene = scenes.GetSceneByName("Core")) return *scene;
    return scenes.CreateScene("Core");
}

std::shared_ptr<IDataService> Core::Data() { return Slot<IDataService>("Data"); }
std::shared_ptr<IFrameHostService> Core::FrameHost() { return Slot<IFrameHostService>("FrameHost"); }
std::shared_ptr<IActivityService> Core::Activity() { return Slot<IActivityService>("Activity"); }
std::shared_ptr<IStateService> Core::States() { return Slot<IStateService>("States"); }
std::shared_ptr<IInputService> Core::Input() { return Slot<IInputService>("Input"); }
std::shared_ptr<Assets::IAssetsService> Core::Assets() { return Slot<Assets::IAssetsService>("Assets"); }
std::shared_ptr<IAdvertsService> Core::Adverts() { return Slot<IAdvertsService>("Adverts"); }
std::shared_ptr<IAudioService> Core::Audio() { return Slot<IAudioService>("Audio"); }
// Hands out a plain pointer that belongs to the localization service: don't keep it beyond that
// service's life. Null when there is no such service.
ILocaleService* Core::Locale() {
    auto localization = Localization();
    return localization ? localization->Locale() : nullptr;
}
std::shared_ptr<ILocalizationService> Core::Localization() { return Slot<ILocalizationService>("Localization"); }
std::shared_ptr<IPluginsService> Core::Plugins() { return Slot<IPluginsService>("Plugins"); }
std::shared_ptr<IStoreService> Core::Store() { return Slot<IStoreService>("Store"); }
std::shared_ptr<IUIService> Core::UI() { return Slot<IUIService>("UI"); }
std::shared_ptr<FilteredLogger::ILoggerConfiguratorService> Core::LoggerConfigurator() {
    return Slot<FilteredLogger::ILoggerConfiguratorService>("LoggerConfigurator");
}
std::shared_ptr<Initialization::IRemoteConfigHandler> Core::RemoteConfigHandler() {
    return Initializer().RemoteConfigHandler();
}

// When the core is already up or on its way, the call does nothing and the callback is dropped
// without being called. A caller that needs to know the outcome then has to check IsInitialized or
// listen to the events.
void Core::Initialize(std::function<void(bool)> callback) {
    CoreInitializer& initializer = Initializer();
    if (initializer.IsInitialized() || initializer.IsInitializing()) return;
    initializer.Initialize(std::move(callback));
}

std::shared_ptr<ICoreServiceBase> Core::FindService(std::type_index type, bool (*matches)(ICoreServiceBase*)) {
    return Initializer().FindService(type, matches);
}

void Core::Deinitialize(std::function<void()> callback) { Initializer().Deinitialize(std::move(callback)); }

void Core::ShutDown(bool clearServiceInstances, std::function<void()> callback) {
    Initializer().ShutDown(clearServiceInstances, std::move(callback));
}

// The UI is asked first, and the states hear the request only when there is no UI service or it
// returned false. With neither service present nothing happens.
void Core::RequestBack() {
    if (auto ui = UI(); ui && ui->RequestBack()) return;
    if (auto states = States()) states->RequestBack();
}

// These events belong to the initializer that is current at the call. A listener added before an
// engine exists sits on the fallback initializer and does not hear the engine's one.
engine::Event<>& Core::WillInitialize() { return Initializer().WillInitialize; }
engine::Event<>& Core::InitializationSucceeded() { return Initializer().InitializationSucceeded; }
engine::Event<>& Core::InitializationFailed() { return Initializer().InitializationFailed; }
engine::Event<>& Core::WillDeinitialize() { return Initializer().WillDeinitialize; }
engine::Event<>& Core::Deinitialized() { return Initializer().Deinitialized; }

}  // namespace Strova
