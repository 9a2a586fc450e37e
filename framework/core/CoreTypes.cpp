/*
 * Fills the engine's global type registry with the framework's contracts, slot interfaces,
 * implementations and configuration nodes. Each entry ties a C++ type to a full name and, where it
 * has one, to the base it is found through, so classes named in configuration text can be resolved
 * without compile-time references. Slot interfaces also carry metadata built by ServiceAttributes:
 * a configuration key and, for some, a default class name. The function keeps no state of its own
 * and ends by handing over to the assets types' registration.
 */
#include "framework/core/CoreTypes.h"

#include "engine/TypeRegistry.h"
#include "framework/assets/AssetsTypes.h"
#include "framework/core/ICoreService.h"
#include "framework/core/ServiceAttributes.h"
#include "framework/core/config/DiagnosticsConfig.h"
#include "framework/core/config/HostServicesConfig.h"
#include "framework/core/config/ServicesFacadeConfigNode.h"
#include "framework/core/initialization/PluginsRemoteConfigHandler.h"
#include "framework/core/logger/ILoggerConfiguratorService.h"
#include "framework/core/logger/LoggerConfiguratorService.h"
#include "framework/core/logger/LoggerOutputConfig.h"
#include "framework/core/services/ActivityService.h"
#include "framework/core/services/FrameHostService.h"
#include "framework/core/services/IAssetsService.h"
#include "framework/core/services/InputService.h"
#include "framework/core/services/ServiceSlots.h"

namespace Strova {

// The string names act as identifiers: default class names and configured class names refer to
// them. The compiler can't check these, so renaming an entry means changing each string that
// refers to it as well.
void RegisterCoreTypes() {
    auto& r = engine::TypeRegistry::Global();
    using A = ServiceAttributes;

    // The base given as second type argument mirrors the C++ inheritance. ICoreService and
    // IAsyncCoreService are siblings under ICoreServiceBase, so implementing the asynchronous
    // contract does not by itself make a class an ICoreService.
    r.Register<ICoreServiceBase>("Strova.ICoreServiceBase");
    r.Register<ICoreService, ICoreServiceBase>("Strova.ICoreService");
    r.Register<IAsyncCoreService, ICoreServiceBase>("Strova.IAsyncCoreService");

    // Slot interfaces: the configuration key that names the class, and the default class.
    r.Register<IDataService, ICoreService>("Strova.IDataService", {}, A().ServiceTypeKey("dataServiceType"));
    // The default is a name, not a type, so it can stand here before FrameHostService itself is
    // registered further down. The two strings must match exactly.
    r.Register<IFrameHostService, ICoreService>("Strova.IFrameHostService", {},
                                                A().ServiceTypeKey("frameHostServiceType", "Strova.FrameHostService"));
    r.Register<IActivityService, ICoreService>("Strova.IActivityService", {},
                                               A().ServiceTypeKey("activityServiceType", "Strova.ActivityService"));
    // No second argument means an empty default class name, so this slot names no class of its own
    // and depends on what the configuration gives under "stateServiceType".
    r.Register<IStateService, ICoreService>("Strova.IStateService", {}, A().ServiceTypeKey("stateServiceType"));
    r.Register<IInputService, ICoreService>("Strova.IInputService", {},
                                            A().ServiceTypeKey("inputServiceType", "Strova.InputService"));
    r.Register<Assets::IAssetsService, ICoreService>("Strova.Assets.IAssetsService", {}, A().ServiceTypeKey("assetsServiceType"));
    r.Register<IAdvertsService, ICoreService>("Strova.IAdvertsService", {}, A().ServiceTypeKey("advertsServiceType"));
    r.Register<IAudioService, ICoreService>("Strova.IAudioService", {}, A().ServiceTypeKey("audioServiceType"));
    r.Register<ILocalizationService, ICoreService>("Strova.ILocalizationService", {},
                                                   A().ServiceTypeKey("localizationServiceType"));
    r.Register<IPluginsService, ICoreService>("Strova.IPluginsService", {}, A().ServiceTypeKey("pluginsServiceType"));
    r.Register<IStoreService, ICoreService>("Strova.IStoreService", {}, A().ServiceTypeKey("storeServiceType"));
    r.Register<IUIService, ICoreService>("Strova.IUIService", {}, A().ServiceTypeKey("uiServiceType"));
    r.Register<IDateTimeService, ICoreService>("Strova.IDateTimeService", {}, A().ServiceTypeKey("dateTimeServiceType"));
    // Same pattern as the frame host slot: with no "loggerConfiguratorServiceType" configured, the
    // class to use is the LoggerConfiguratorService registered below.
    r.Register<FilteredLogger::ILoggerConfiguratorService, ICoreService>(
        "Strova.FilteredLogger.ILoggerConfiguratorService", {},
        A().ServiceTypeKey("loggerConfiguratorServiceType", "Strova.FilteredLogger.LoggerConfiguratorService"));

    // The services of the framework core.
    r.Register<FrameHostService, IFrameHostService>("Strova.FrameHostService");
    // Only the slot interface is given as base; the link on to ICoreService was recorded when
    // IInputService was registered. No attributes are passed, so these classes declare no required
    // services, no start order and no core failure flag here.
    r.Register<InputService, IInputService>("Strova.InputService");
    r.Register<ActivityService, IActivityService>("Strova.ActivityService");
    r.Register<FilteredLogger::LoggerConfiguratorService, FilteredLogger::ILoggerConfiguratorService>(
        "Strova.FilteredLogger.LoggerConfiguratorService");

    // Registered without a service base or a configuration key, so the handler is neither a
    // service nor a slot.
    r.Register<Initialization::IRemoteConfigHandler>("Strova.Initialization.IRemoteConfigHandler");
    r.Register<Initialization::PluginsRemoteConfigHandler, Initialization::IRemoteConfigHandler>(
        "Strova.Initialization.PluginsRemoteConfigHandler");

    // Configuration nodes, for reading them by class name.
    r.Register<Data::ConfigNode>("Strova.Data.ConfigNode");
    // The ConfigNode base matters: Config::GetDeserializedPropertyTree returns null for a type
    // that does not implement it.
    r.Register<Initialization::ServicesFacadeConfigNode, Data::ConfigNode>("Strova.Initialization.ServicesFacadeConfigNode");
    r.Register<Initialization::PluginsRemoteHandlerConfig, Data::ConfigNode>("Strova.Initialization.PluginsRemoteHandlerConfig");
    r.Register<Diagnostics::DiagnosticsConfig, Data::ConfigNode>("Strova.Diagnostics.DiagnosticsConfig");
    r.Register<InputConfig, Data::ConfigNode>("Strova.InputConfig");
    r.Register<ActivityConfig, Data::ConfigNode>("Strova.ActivityConfig");
    r.Register<FilteredLogger::Config::LoggerConfigNode, Data::ConfigNode>("Strova.FilteredLogger.Config.LoggerConfigNode");

    // The framework's remote-assets service, which the shipped configuration names.
    Assets::RegisterAssetsTypes();
}

}  // namespace Strova
