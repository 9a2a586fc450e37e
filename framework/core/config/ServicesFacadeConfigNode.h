/*
 * Describes how the core starts: which class fills each service slot, which remote configuration
 * handler runs, whether the start waits for it, and which service failures it tolerates.
 * CoreInitializer reads these values at the beginning of a run.
 */
#pragma once
#include <string>
#include <vector>

#include "framework/core/config/ConfigNode.h"

namespace Strova::Initialization {

// The class chosen for each configurable service slot; empty selects the slot's default class.
struct ServicesConfig {
    std::string assetsServiceType;
    std::string advertsServiceType;
    std::string audioServiceType;
    std::string dataServiceType;
    std::string localizationServiceType;
    std::string loggerConfiguratorServiceType;
    std::string pluginsServiceType;
    std::string stateServiceType;
    std::string storeServiceType;
    std::string dateTimeServiceType;
    // A field that is missing from this list is neither read nor written, so extend it together
    // with the struct.
    STROVA_CONFIG_FIELDS(ServicesConfig, assetsServiceType, advertsServiceType, audioServiceType, dataServiceType,
                         localizationServiceType, loggerConfiguratorServiceType, pluginsServiceType, stateServiceType,
                         storeServiceType, dateTimeServiceType)
};

// How Core starts: "servicesFacade".
class ServicesFacadeConfigNode : public Data::ConfigNode {
public:
    static constexpr const char* Key = "servicesFacade";
    static constexpr const char* DefaultAssetName = "Services Facade Config Node";
    // CoreInitializer appends a slot's type key to this path and reads the class name straight
    // from the tree.
    static constexpr const char* CoreServicesConfigPath = "servicesFacade/servicesConfig";

    bool initializeCoreAutomatically = true;
    // An empty name means that no handler is created.
    std::string remoteConfigHandlerTypeName = "Strova.Initialization.PluginsRemoteConfigHandler";
    // When true, services start from the handler's completion callback.
    bool waitForRemoteConfig = false;
    ServicesConfig servicesConfig;
    // Entries are compared with ServiceTypeName and must match it exactly.
    std::vector<std::string> ignoredInitializationFailureTypes;

    STROVA_CONFIG_NODE(ServicesFacadeConfigNode, initializeCoreAutomatically, remoteConfigHandlerTypeName,
                       waitForRemoteConfig, servicesConfig, ignoredInitializationFailureTypes)
};

// The remote patch source: "PluginsRemoteHandlerConfig".
class PluginsRemoteHandlerConfig : public Data::ConfigNode {
public:
    static constexpr const char* Key = "PluginsRemoteHandlerConfig";
    static constexpr const char* DefaultAssetName = "Plugins Remote Handler Config Node";

    std::string coreDiffKey = "CORE_CONFIG_DIFF";

    STROVA_CONFIG_NODE(PluginsRemoteHandlerConfig, coreDiffKey)
};

}  // namespace Strova::Initialization
