/*
 * Brings textures and asset bundles into memory, from a local file or after a download. A download
 * runs through StartDownloadAndLoad, whose success callback passes the saved file to
 * LoadResourceFromFile; that picks the loader by the request's dynamic type. Textures are read and
 * finished within the call, while bundles are stepped once a frame by a routine on the frame host.
 * Bundle loads in progress are kept in one static list so that AbortBundleLoads can end them. Each
 * path checks IsDone() where a request may have been ended meanwhile.
 */
#include "framework/assets/AssetsResourcesLoader.h"

#include <algorithm>
#include <vector>

#include "engine/AssetBundle.h"
#include "engine/Routine.h"
#include "engine/TypeRegistry.h"
#include "framework/assets/AssetFileDownloadRequest.h"
#include "framework/assets/AssetsRequestStatusCode.h"
#include "framework/assets/AssetsUtility.h"
#include "framework/core/Core.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logger/Log.h"
#include "framework/core/services/IFrameHostService.h"

namespace Strova::Assets {

using Utility::FileUtility;
using Utility::TargetDirectory;

namespace {
constexpr const char* TextureLoadError = "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.";
constexpr const char* BundleLoadError = "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.";

// Shared ownership of both halves keeps a load and its request alive while it is listed.
struct BundleLoad {
    std::shared_ptr<BundleRequest> request;
    std::shared_ptr<engine::AssetBundleCreateRequest> load;
};
std::vector<BundleLoad>& BundleLoads() {
    static std::vector<BundleLoad> loads;
    return loads;
}

void Forget(const BundleRequest* request) {
    std::erase_if(BundleLoads(), [request](const BundleLoad& l) { return l.request.get() == request; });
}

// Cut short: what was read is dropped and the request ends as closed by the client.
void CutShort(const std::shared_ptr<BundleRequest>& request, const std::shared_ptr<engine::AssetBundleCreateRequest>& load) {
    Forget(request.get());
    load->Abort();
    request->SetProgress(0);
    request->bundle.reset();
    request->SetError(AssetsRequestStatusCode::GetMessage(AssetsRequestStatusCode::ClientClosedRequest));
    request->SetStatusCode(AssetsRequestStatusCode::ClientClosedRequest);
    request->Finish(false);
}

// The outcome rests only on whether the load holds a bundle; the status is set first and Finish
// derives success from it.
void Completed(const std::shared_ptr<BundleRequest>& request, const std::shared_ptr<engine::AssetBundleCreateRequest>& load) {
    Forget(request.get());
    request->bundle = load->assetBundle;
    if (!request->bundle) {
        request->SetError(BundleLoadError);
        request->SetStatusCode(AssetsRequestStatusCode::ResourceLoadFailed);
    } else {
        request->SetStatusCode(AssetsRequestStatusCode::Success);
    }
    request->Finish(request->StatusCode() == AssetsRequestStatusCode::Success);
}

// The parameters are taken by value because the coroutine outlives the caller; references would
// dangle after the first co_await.
engine::Routine StepBundleLoad(std::shared_ptr<BundleRequest> request, std::shared_ptr<engine::AssetBundleCreateRequest> load) {
    while (!load->IsDone()) {
        if (request->IsDone()) co_return;  // ended elsewhere (the framework went down)
        if (Core::IsDeinitializing()) {
            CutShort(request, load);
            co_return;
        }
        request->SetProgress(load->Progress());
        co_await engine::NextFrame();
    }
    // The request may have been ended while this routine was suspended; completing it again would
    // finish it twice.
    if (!request->IsDone()) Completed(request, load);
}

std::string TypeName(const AssetRequest& request) {
    if (const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(std::type_index(typeid(request))))
        return info->FullName();
    return typeid(request).name();
}

// Everything a finished download hands on to the load or the failure.
void StartDownloadAndLoad(const std::shared_ptr<AssetRequest>& request, std::shared_ptr<AssetFileDownloadRequest> download,
                          std::function<void()> beforeFailure, std::function<void()> afterLoadStarted) {
    request->SetState(AssetRequestState::Downloading);
    // Set before the start so that CancelDownload can reach the transfer. Request and download now
    // hold each other through the callbacks, until TakeCallback clears those.
    request->FileDownloadRequest = download;
    if (request->Activity) {
        request->Activity->SetSource("server");
        request->Activity->SetDestination(download->DestinationPath());
    }
    download->StartDownload(
        [request](float p) { request->SetProgress(p); },
        [request, afterLoadStarted](std::shared_ptr<IAssetFileDownloadRequest> done) {
            // The cast holds because an AssetFileDownloadRequest passes itself to its callbacks,
            // and StartDownload is called on one here.
            auto* file = static_cast<AssetFileDownloadRequest*>(done.get());
            if (!request->IsDone()) {  // else cancelled meanwhile
                if (request->Activity) request->Activity->SetDestination(file->DestinationPath());
                AssetsResourcesLoader::LoadResourceFromFile(request, file->RelativeSavePath(),
                                                            TargetDirectory::PersistentDataPath);
            }
            // Runs for a cancelled request too. A texture has finished by now, whereas a bundle
            // may only have begun loading.
            if (afterLoadStarted) afterLoadStarted();
        },
        [request, beforeFailure](std::shared_ptr<IAssetFileDownloadRequest> done) {
            // Comes before the IsDone() check so that a cancelled request also releases its
            // variant, and before Finish so that the variant is free once the request reports its
            // end.
            if (beforeFailure) beforeFailure();
            // A cancelled request ended already, with its own status: it is not finished twice.
            if (request->IsDone()) return;
            request->SetError(done->Error());
            request->SetStatusCode(done->StatusCode());
            request->SetState(AssetRequestState::Idle);
            request->Finish(false);
        });
}
}  // namespace

// Starts the download the request already carries; without one, nothing happens and no callback is
// called.
void AssetsResourcesLoader::DownloadFromRemote(const std::shared_ptr<AssetRequest>& request,
                                               IAssetFileDownloadRequest::ProgressCallback progress,
                                               IAssetFileDownloadRequest::Callback succeeded,
                                               IAssetFileDownloadRequest::Callback failed) {
    if (request->FileDownloadRequest)
        request->FileDownloadRequest->StartDownload(std::move(progress), std::move(succeeded), std::move(failed));
}

void AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(const std::shared_ptr<AssetRequest>& request,
                                                              const std::string& relativeSavePath, const std::string& url,
                                                              uint32_t version, int32_t timeout) {
    // With true the file gets the extension of its Content-Type, so the load uses the download's
    // RelativeSavePath() and not the path given here.
    auto download = std::make_shared<AssetFileDownloadRequest>(url, relativeSavePath, version, timeout, true);
    StartDownloadAndLoad(request, std::move(download), {}, {});
}

// Stores the file under the variant's cache path without an added extension, and marks the variant
// as downloading until the transfer ends. The variant must stay at its address until then, since
// the clean-up keeps a raw pointer to it.
void AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(const std::shared_ptr<AssetRequest>& request,
                                                              const AssetsServerConfig& serverConfig,
                                                              AssetsResource& resource, AssetsResourceVariant& variant,
                                                              int32_t timeout) {
    const std::string url = AssetsUtility::CombineUri(serverConfig.url, variant.serverRelativePath);
    auto download = std::make_shared<AssetFileDownloadRequest>(url, AssetsUtility::GetVariantCachePath(resource, variant),
                                                               variant.requiredVersion, timeout, false);
    variant.DownloadRequest = request;
    AssetsResourceVariant* v = &variant;
    auto clear = [v, request] {
        // Another request may have taken the variant over; only this request's own mark is
        // removed.
        if (v->DownloadRequest == request) v->DownloadRequest.reset();
    };
    StartDownloadAndLoad(request, std::move(download), clear, clear);
}

void AssetsResourcesLoader::LoadResourceFromFile(const std::shared_ptr<AssetRequest>& request, const std::string& relativePath,
                                                 TargetDirectory targetDirectory) {
    request->SetState(AssetRequestState::Loading);
    if (auto bundle = std::dynamic_pointer_cast<BundleRequest>(request)) {
        LoadBundleFromFile(bundle, relativePath, targetDirectory);
        return;
    }
    if (auto texture = std::dynamic_pointer_cast<TextureRequest>(request)) {
        LoadTexture(texture, relativePath, targetDirectory);
        return;
    }
    // Put back before the throw, so that a request of an unsupported type is not left in Loading.
    request->SetState(AssetRequestState::Idle);
    Exceptions::Throw(ArgumentException(engine::Format("Unsupported AssetRequest type: {0}.", TypeName(*request))));
}

void AssetsResourcesLoader::LoadTexture(const std::shared_ptr<TextureRequest>& request, const std::string& relativePath,
                                        TargetDirectory targetDirectory) {
    const std::string path = FileUtility::GetGlobalPathToFile(relativePath, targetDirectory);
    // The path is already absolute, hence Global. The read blocks, so the request is finished when
    // this method returns.
    auto bytes = FileUtility::ReadBinaryFile(path, TargetDirectory::Global);
    auto texture = std::make_shared<engine::Texture2D>();
    // No bytes, bytes that are no image, or an image too large: a failure, never a blank texture.
    if (!bytes || !texture->LoadImage(*bytes)) {
        request->SetError(TextureLoadError);
        request->SetStatusCode(AssetsRequestStatusCode::ResourceLoadFailed);
        request->Finish(false);
        return;
    }
    request->loadedTexture = std::move(texture);
    request->SetStatusCode(AssetsRequestStatusCode::Success);
    request->Finish(true);
}

void AssetsResourcesLoader::LoadBundleFromFile(const std::shared_ptr<BundleRequest>& request, const std::string& relativePath,
                                               TargetDirectory targetDirectory) {
    const std::string path = FileUtility::GetGlobalPathToFile(relativePath, targetDirectory);
    auto load = engine::AssetBundle::LoadFromFileAsync(path);
    auto host = Core::FrameHost();
    // A load that is already over, or one with no host to step it, is completed at once and never
    // enters the list.
    if (load->IsDone() || !host) {
        if (!host && !load->IsDone()) {
            Log::Error("Asset bundles load on the frame host, and there is none.");
            load->Abort();
        }
        Completed(request, load);
        return;
    }
    // Listed before the routine starts: if the routine ended at once, its Forget would find
    // nothing and the entry added later would stay.
    BundleLoads().push_back({request, load});
    host->StartRoutine(StepBundleLoad(request, load));
}

void AssetsResourcesLoader::AbortBundleLoads() {
    // Works on a copy, because CutShort erases entries from the list and would invalidate the
    // iteration.
    auto loads = BundleLoads();
    for (auto& l : loads)
        if (!l.request->IsDone()) CutShort(l.request, l.load);
    // Also drops entries whose request had already ended, which the loop skips.
    BundleLoads().clear();
}

}  // namespace Strova::Assets
