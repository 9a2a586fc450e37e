#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/assets/AssetsResource.h"
#include "framework/assets/AssetsServerConfig.h"
#include "framework/core/config/ConfigNode.h"

namespace Strova::Assets {

// The assets service's configuration: "CoreAssets".
class AssetsConfigNode : public ::Strova::Data::ConfigNode {
public:
    static constexpr const char* ConfigKey = "CoreAssets";
    static constexpr const char* DefaultNodeFileName = "Assets Config Node";

    int32_t timeout = 60000;                  // milliseconds, for every download
    int32_t temporaryResourcesRetention = 7;  // days a temporary file may stay unused
    AssetsServerConfig serverConfig;
    std::vector<AssetsResource> resources;

    // temporaryResourcesRetention in seconds, computed on first use.
    double TemporaryResourcesRetentionTimeSpan();

    STROVA_CONFIG_NODE(AssetsConfigNode, timeout, temporaryResourcesRetention, serverConfig, resources)

private:
    std::optional<double> _temporaryResourcesRetentionTimeSpan;
};

}  // namespace Strova::Assets
