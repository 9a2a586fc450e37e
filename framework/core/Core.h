#pragma once
#include <functional>
#include <memory>
#include <typeindex>

#include "engine/Event.h"
#include "framework/core/ICoreService.h"

namespace engine {
class Scene;
}

namespace Strova {

namespace Data {
class Config;
}
namespace Assets {
class IAssetsService;
}
namespace FilteredLogger {
class ILoggerConfiguratorService;
}
namespace Initialization {
class CoreInitializer;
class IRemoteConfigHandler;
}  // namespace Initialization
class IDataService;
class IFrameHostService;
class IActivityService;
class IStateService;
class IInputService;
class IAdvertsService;
class IAudioService;
class ILocaleService;
class ILocalizationService;
class IPluginsService;
class IStoreService;
class IUIService;

// The framework's service registry. At app start AutoStart loads "Core/config" and, as its
// "servicesFacade" node asks by default, creates one instance of every registered service class
// and of every configured slot, orders them by their declared dependencies and initialises them
// one after the other. GetService<T>() then hands a service out by interface or by class.
// The registry's state belongs to the running engine, so each engine starts from nothing.
// Main thread.
class Core {
public:
    // The start-up hook: records the main thread, caches the application paths, registers the
    // framework's own types, loads the configuration and starts Core when it is configured to.
    // Call it once the engine exists, after registering the app's service types.
    static void AutoStart();

    static bool IsInitialized();
    static bool IsInitializing();
    static bool IsShuttingDown();
    static bool IsDeinitializing();
    static std::shared_ptr<::Strova::Data::Config> Config();
    // The framework's own scene, made on first use.
    static engine::Scene& Scene();

    static std::shared_ptr<IDataService> Data();
    static std::shared_ptr<IFrameHostService> FrameHost();
    static std::shared_ptr<IActivityService> Activity();
    static std::shared_ptr<IStateService> States();
    static std::shared_ptr<IInputService> Input();
    static std::shared_ptr<::Strova::Assets::IAssetsService> Assets();
    static std::shared_ptr<IAdvertsService> Adverts();
    static std::shared_ptr<IAudioService> Audio();
    static ILocaleService* Locale();
    static std::shared_ptr<ILocalizationService> Localization();
    static std::shared_ptr<IPluginsService> Plugins();
    static std::shared_ptr<IStoreService> Store();
    static std::shared_ptr<IUIService> UI();
    static std::shared_ptr<::Strova::FilteredLogger::ILoggerConfiguratorService> LoggerConfigurator();
    static std::shared_ptr<Initialization::IRemoteConfigHandler> RemoteConfigHandler();

    // Returns at once, without calling back, while initialising or once initialised.
    static void Initialize(std::function<void(bool)> callback = {});
    // The first service, in start order, whose class is or implements T; none before it was
    // made. Whether it finished initialising is not checked.
    template <class T>
    static std::shared_ptr<T> GetService() {
        return std::dynamic_pointer_cast<T>(
            FindService(typeid(T), [](ICoreServiceBase* s) { return dynamic_cast<T*>(s) != nullptr; }));
    }
    template <class T>
    static std::shared_ptr<T> GetModule() {
        return GetService<T>();
    }

    // Stops the services in reverse start order.
    static void Deinitialize(std::function<void()> callback = {});
    // Stops them in any state (a start under way ends too); with clearServiceInstances the
    // services are dropped, so a later Initialize makes new ones.
    static void ShutDown(bool clearServiceInstances, std::function<void()> callback = {});
    // Offers a platform back request to the UI service, then to the active state.
    static void RequestBack();

    static engine::Event<>& WillInitialize();
    static engine::Event<>& InitializationSucceeded();
    static engine::Event<>& InitializationFailed();
    static engine::Event<>& WillDeinitialize();
    static engine::Event<>& Deinitialized();

    static Initialization::CoreInitializer& Initializer();

private:
    static std::shared_ptr<ICoreServiceBase> FindService(std::type_index type, bool (*matches)(ICoreServiceBase*));
};

}  // namespace Strova
