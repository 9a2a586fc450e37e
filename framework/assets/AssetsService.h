#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "framework/assets/AssetRequest.h"
#include "framework/assets/AssetsConfigNode.h"
#include "framework/core/CoreService.h"
#include "framework/core/services/IAssetsService.h"

namespace Strova::Assets {

class TextureRequest;
class BundleRequest;

// Delivers the resources declared in "CoreAssets" and temporary resources by URL: from streaming
// assets, then the local cache, then the server, each used only at its required version. Starts
// with the cache cleanup (undeclared files, temporary files unused past the retention, unfinished
// downloads) and cancels its downloads when it stops. The device profile's
// `peers.contentServer` replaces the configured server for the run (a variant's own server still
// wins). Reached through Core as IAssetsService and as AssetsService. Main thread.
class AssetsService : public CoreService, public virtual IAssetsService {
public:
    static constexpr const char* SnapshotSection = "assets";

    void Initialize() override;
    void Deinitialize() override;

    void AddDefaultVariant(const std::string& variantIdentifier) override;
    std::vector<std::string> GetDefaultVariants() const override { return _defaultVariants; }

    bool IsDownloadingResource(const std::string& resource, const Variant& variant = std::nullopt) override;
    std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& resource,
                                                             const Variant& variant = std::nullopt) override;
    void CancelDownload(const std::string& resource, const Variant& variant = std::nullopt) override;
    bool IsResourceUpToDate(const std::string& resource, const Variant& variant = std::nullopt) override;
    void DeleteCachedResource(const std::string& resource, const Variant& variant = std::nullopt) override;
    void DownloadResource(const std::string& resource, const Variant& variant = std::nullopt,
                          ProgressCallback progressChangedTo = {}, DownloadCallback succeeded = {},
                          DownloadCallback failed = {}) override;
    std::string GetCachedResourcePath(const std::string& resource, const Variant& variant = std::nullopt) override;
    std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resource, const Variant& variant = std::nullopt,
                                                 TextureCallback ended = {}, TextureCallback progressUpdated = {}) override;

    bool IsBundleUpToDate(const std::string& resource, const Variant& variant = std::nullopt) override;
    std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resource, const Variant& variant = std::nullopt,
                                               BundleCallback ended = {}, BundleCallback progressUpdated = {}) override;
    void DeleteCachedBundle(const std::string& resource, const Variant& variant = std::nullopt) override;
    void DownloadBundle(const std::string& resource, const Variant& variant = std::nullopt,
                        ProgressCallback progressChangedTo = {}, DownloadCallback succeeded = {},
                        DownloadCallback failed = {}) override;

    void DownloadTemporaryResource(const std::string& url, uint32_t resourceVersion, ProgressCallback progressChangedTo = {},
                                   DownloadCallback succeeded = {}, DownloadCallback failed = {}) override;
    bool IsTemporaryResourceUpToDate(const std::string& url, uint32_t resourceVersion) override;
    void DeleteTemporaryResource(const std::string& url) override;
    std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) override;
    std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& url, uint32_t resourceVersion,
                                                          TextureCallback ended = {},
                                                          TextureCallback progressUpdated = {}) override;
    std::shared_ptr<IBundleRequest> LoadTemporaryBundle(const std::string& url, uint32_t resourceVersion,
                                                        BundleCallback ended = {},
                                                        BundleCallback progressUpdated = {}) override;

    void CancelAllDownloads();
    // The start-up cleanup of the cache.
    void ClearCache();
    const std::shared_ptr<AssetsConfigNode>& ConfigNode() const { return _configNode; }
    // Each declared variant (up to date, cached version, downloading) and the temporary files.
    engine::Json Snapshot();

private:
    // Null after the argument error was raised (and only logged).
    AssetsResource* FindResource(const std::string& name);
    AssetsResourceVariant* FindVariant(AssetsResource& resource, const Variant& variant);
    bool Find(const std::string& name, const Variant& variant, AssetsResource*& resource, AssetsResourceVariant*& found);
    // The server for a variant: its own, else the run's content server, else the node's.
    const std::string& ServerUrl(const AssetsResourceVariant& variant) const;
    // Throws through the error switch; empty when only logged.
    std::string ResourceUrl(const AssetsResourceVariant& variant) const;
    static bool IsShippedCopyUpToDate(const AssetsResourceVariant& variant);
    void LoadResource(const std::shared_ptr<AssetRequest>& request, AssetsResource& resource, AssetsResourceVariant& variant);
    void Download(AssetsResource& resource, AssetsResourceVariant& variant, ProgressCallback progressChangedTo,
                  DownloadCallback succeeded, DownloadCallback failed);
    void LoadTemporary(const std::shared_ptr<AssetRequest>& request, const std::string& url, uint32_t version);
    void DeleteUnfinishedDownloads();

    std::shared_ptr<AssetsConfigNode> _configNode;
    std::vector<std::string> _defaultVariants;
    std::string _contentServer;
};

}  // namespace Strova::Assets
