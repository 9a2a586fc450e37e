#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/assets/AssetMetadata.h"
#include "framework/assets/AssetsResource.h"

namespace Strova::Assets {

// Path rules of the remote-assets cache: named resources under "AssetBundles", temporary
// (URL-addressed) ones under "Temp" as "<URL's file name without extension>_<hash of the URL>".
class AssetsUtility {
public:
    static constexpr const char* ResourcesRelativePath = "AssetBundles";
    static constexpr const char* TemporaryFilesRelativePath = "Temp";

    struct TemporaryPath {
        std::string path;                   // base, plus the meta's extension when a meta exists
        std::optional<AssetMetadata> meta;  // none when base + ".meta" is absent or unreadable
    };

    // "AssetBundles/" + relativePath without its leading separators.
    static std::string GetFilePathInCache(std::string_view relativePath);
    // No extension.
    static std::string GetVariantCachePath(const AssetsResource& resource, const AssetsResourceVariant& variant);
    static std::string GetTemporaryCacheBasePathForUrl(std::string_view url);
    static TemporaryPath GetTemporaryCachePathForUrl(std::string_view url);
    // Throws ArgumentException "Server url cannot be empty." for an empty base.
    static std::string CombineUri(std::string_view baseUri, std::string_view relativeUri);
    // FNV-1a over the whole URL text, 32 bits, unsigned: stable across launches.
    static uint32_t UrlHash(std::string_view url);
};

}  // namespace Strova::Assets
