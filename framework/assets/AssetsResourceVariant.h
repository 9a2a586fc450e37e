#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/assets/AssetsServerConfig.h"
#include "framework/core/config/ConfigNode.h"

namespace Strova::Assets {

class AssetRequest;

// One variant of a declared resource: where its file is on the server, whether the app ships a
// copy in streaming assets, and the version a usable copy must have.
struct AssetsResourceVariant {
    std::string identifier;    // empty for the default variant
    std::string resourceName;  // the name under which a bundle of this variant may be loaded already
    uint32_t requiredVersion = 1;
    std::string serverRelativePath;  // on the server, and the variant's legacy cache location
    AssetsServerConfig customServerConfig;  // replaces the node's server when its url is set
    std::string streamingAssetsPath;        // of a shipped copy; empty when none is shipped
    uint32_t versionInStreamingAssets = 1;

    // The request downloading this variant right now (run-time state, not configuration).
    std::shared_ptr<AssetRequest> DownloadRequest;

    STROVA_CONFIG_FIELDS(AssetsResourceVariant, identifier, resourceName, requiredVersion, serverRelativePath,
                         customServerConfig, streamingAssetsPath, versionInStreamingAssets)
};

}  // namespace Strova::Assets
