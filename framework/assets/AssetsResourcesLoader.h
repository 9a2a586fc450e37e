#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/assets/AssetRequest.h"
#include "framework/assets/AssetsResource.h"
#include "framework/assets/AssetsServerConfig.h"
#include "framework/assets/BundleRequest.h"
#include "framework/assets/TextureRequest.h"
#include "framework/core/utility/FileUtility.h"

namespace Strova::Assets {

// Connects asset requests to their work: starts downloads, and loads finished files as a texture
// (at once) or an asset bundle (a share per frame, stepped on the frame host). Main thread.
class AssetsResourcesLoader {
public:
    static void DownloadFromRemote(const std::shared_ptr<AssetRequest>& request,
                                   IAssetFileDownloadRequest::ProgressCallback progress = {},
                                   IAssetFileDownloadRequest::Callback succeeded = {},
                                   IAssetFileDownloadRequest::Callback failed = {});
    // A temporary resource: the file gets the extension its Content-Type maps to.
    static void DownloadResourceFromRemoteAndLoad(const std::shared_ptr<AssetRequest>& request,
                                                  const std::string& relativeSavePath, const std::string& url,
                                                  uint32_t version, int32_t timeout);
    // A declared resource's variant; the variant's DownloadRequest is this request meanwhile.
    // The resource and variant must outlive the download (they live in the service's node).
    static void DownloadResourceFromRemoteAndLoad(const std::shared_ptr<AssetRequest>& request,
                                                  const AssetsServerConfig& serverConfig, AssetsResource& resource,
                                                  AssetsResourceVariant& variant, int32_t timeout);
    static void LoadResourceFromFile(const std::shared_ptr<AssetRequest>& request, const std::string& relativePath,
                                     Utility::TargetDirectory targetDirectory);
    static void LoadTexture(const std::shared_ptr<TextureRequest>& request, const std::string& relativePath,
                            Utility::TargetDirectory targetDirectory);
    static void LoadBundleFromFile(const std::shared_ptr<BundleRequest>& request, const std::string& relativePath,
                                   Utility::TargetDirectory targetDirectory);

    // Ends every bundle load under way as cut short (the framework is going down).
    static void AbortBundleLoads();
};

}  // namespace Strova::Assets
