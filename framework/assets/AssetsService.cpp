/*
 * Chooses where an asset's bytes come from (a bundle in memory, the copy shipped with the app, the
 * cache or a server) and hands the reading or fetching to AssetsResourcesLoader or
 * AssetFileDownloadRequest. Declared resources are looked up by name through Find, which yields
 * pointers into _configNode, so the node must be in place before such a call and outlive the work
 * it starts. A variant's DownloadRequest is the shared mark of a running download: it blocks a
 * second one and lets cancel and status calls find the first. Temporary resources go by URL and
 * version alone and have no entry in the config.
 */
#include "framework/assets/AssetsService.h"

#include <algorithm>
#include <set>

#include "engine/AssetBundle.h"
#include "engine/Format.h"
#include "engine/StateSnapshot.h"
#include "framework/assets/AssetFileDownloadRequest.h"
#include "framework/assets/AssetsRequestStatusCode.h"
#include "framework/assets/AssetsResourcesLoader.h"
#include "framework/assets/AssetsUtility.h"
#include "framework/assets/BundleRequest.h"
#include "framework/assets/Cache.h"
#include "framework/assets/TextureRequest.h"
#include "framework/core/Core.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/config/Config.h"
#include "framework/core/logger/Log.h"
#include "platform/DeviceProfile.h"

namespace Strova::Assets {

using Utility::FileUtility;
using Utility::TargetDirectory;

namespace {
// Error text for a load that LoadResource turns down because the variant's DownloadRequest is
// already set.
constexpr const char* AnotherRequestDownloading =
    "Another request is already downloading the resource variant. Check if any request is downloading the variant "
    "before starting the download. ";

// The text begins with a space so that it can follow a quoted resource name directly: identifier
// "hd" gives ` variant "hd"`, and an empty identifier adds nothing to the message.
std::string VariantText(const AssetsResourceVariant& variant) {
    return variant.identifier.empty() ? std::string() : engine::Format(" variant \"{0}\"", variant.identifier);
}

// Called before the load starts, because a load can finish the request before it returns, as with
// a bundle in memory or an empty URL. Empty callbacks are left out.
template <class Request, class Callback>
void Subscribe(Request& request, Callback ended, Callback progressUpdated) {
    if (ended) request.Finished().Add(std::move(ended));
    if (progressUpdated) request.ProgressUpdated().Add(std::move(progressUpdated));
}

// Error, status and state are filled in before Finish, so that whoever is told of the end can
// already read them from the request.
void FailAtOnce(const std::shared_ptr<AssetRequest>& request, std::string error, int32_t status) {
    request->SetError(std::move(error));
    request->SetStatusCode(status);
    request->SetState(AssetRequestState::Idle);
    request->Finish(false);
}
}  // namespace

// The order matters: the config node comes first because ClearCache compares the cached files with
// the resources it declares, and the service is marked initialized last, after the cleanup.
void AssetsService::Initialize() {
    auto config = Core::Config();
    // With no config an empty node stands in: no resource is declared, but the timeout and
    // retention time still have their default values.
    _configNode = config ? config->GetDeserializedPropertyTree<AssetsConfigNode>(AssetsConfigNode::ConfigKey)
                         : std::make_shared<AssetsConfigNode>();
    _defaultVariants.clear();
    // Read once here; ServerUrl prefers this address to the config's own server when it is not
    // empty.
    _contentServer = platform::DeviceProfile::Current()->peers.contentServer;
    // A damaged cache must never stop the start: its cleanup is given up, the service runs.
    try {
        DeleteUnfinishedDownloads();
        ClearCache();
    } catch (const std::exception& e) {
        Log::ErrorFormat("The assets cache could not be cleaned up: {0}", std::string(e.what()));
    }
    // The callback holds a bare `this`, so Deinitialize has to unregister it before the service
    // goes away.
    engine::StateSnapshot::Register(SnapshotSection, [this] { return Snapshot(); });
    SetIsInitialized(true);
}

// Downloads are cancelled while _configNode still exists: CancelAllDownloads finds them through
// the node's variants, and their callbacks keep raw pointers to those variants. Resetting the node
// first would hide the downloads and leave the pointers dangling.
void AssetsService::Deinitialize() {
    _defaultVariants.clear();
    CancelAllDownloads();
    AssetsResourcesLoader::AbortBundleLoads();
    engine::StateSnapshot::Unregister(SnapshotSection);
    _configNode.reset();
    SetIsInitialized(false);
}

// Must follow Initialize, which empties the list. FindVariant just tests for membership, so
// neither duplicates nor the order of the calls change its choice.
void AssetsService::AddDefaultVariant(const std::string& variantIdentifier) { _defaultVariants.push_back(variantIdentifier); }

// Returns a pointer into the config node, valid as long as the node and its list stay as they are.
// The first match wins if two resources share an identifier. The nullptr covers the case where
// Exceptions::Throw returns; Find passes it on as a failed lookup.
AssetsResource* AssetsService::FindResource(const std::string& name) {
    if (_configNode)
        for (auto& r : _configNode->resources)
            if (r.identifier == name) return &r;
    Exceptions::Throw(ArgumentException(engine::Format("Could not find resource named \"{0}\" in Assets config.", name)));
    return nullptr;
}

// With no variant named, a resource without variants gives its defaultVariant; otherwise a default
// identifier must match. With a name, that exact identifier must exist, and the default list is
// not consulted.
AssetsResourceVariant* AssetsService::FindVariant(AssetsResource& resource, const Variant& variant) {
    if (!variant) {
        if (!resource.HasVariants()) return &resource.defaultVariant;
        // The resource's own order decides, not the order of the defaults: with variants "sd",
        // "hd" and defaults added as "hd", "sd", the result is "sd".
        for (auto& v : resource.variants)
            if (std::find(_defaultVariants.begin(), _defaultVariants.end(), v.identifier) != _defaultVariants.end()) return &v;
        Exceptions::Throw(ArgumentException(engine::Format(
            "Resource with identifier \"{0}\" contains at least one variant. None from default variants were found. Use "
            "GetVariant with variantName instead.",
            resource.identifier)));
        return nullptr;
    }
    for (AssetsResourceVariant* v : resource.GetVariants())
        if (v->identifier == *variant) return v;
    Exceptions::Throw(ArgumentException(
        engine::Format("Variant with identifier \"{0}\" does not exist in \"{1}\" resource.", *variant, resource.identifier)));
    return nullptr;
}

// Both outputs are assigned whatever the outcome, so callers may pass uninitialised pointers. They
// may use them only when the result is true: on false, `found` is null although `resource` may be
// set.
bool AssetsService::Find(const std::string& name, const Variant& variant, AssetsResource*& resource,
                         AssetsResourceVariant*& found) {
    resource = FindResource(name);
    found = resource ? FindVariant(*resource, variant) : nullptr;
    return found != nullptr;
}

// The first non-empty address wins: the variant's own server, then the device profile's content
// server, then the config's server. With no custom server, a profile address "A" and a config
// address "B", the result is "A".
const std::string& AssetsService::ServerUrl(const AssetsResourceVariant& variant) const {
    if (!variant.customServerConfig.url.empty()) return variant.customServerConfig.url;
    if (!_contentServer.empty()) return _contentServer;
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::string none;
    return _configNode ? _configNode->serverConfig.url : none;
}

// An address that cannot be combined is reported through Exceptions::Throw and, if that returns,
// becomes an empty string. LoadResource and Download take an empty URL as the reason to refuse a
// download.
std::string AssetsService::ResourceUrl(const AssetsResourceVariant& variant) const {
    try {
        return AssetsUtility::CombineUri(ServerUrl(variant), variant.serverRelativePath);
    } catch (const ArgumentException& e) {
        Exceptions::Throw(e);
        return {};
    }
}

// A newer shipped copy also counts: with version 2 required, a shipped 3 passes and a shipped 1
// does not. The file system is asked last, after the cheap checks have passed.
bool AssetsService::IsShippedCopyUpToDate(const AssetsResourceVariant& variant) {
    return !variant.streamingAssetsPath.empty() && variant.versionInStreamingAssets >= variant.requiredVersion &&
           FileUtility::FileExists(variant.streamingAssetsPath, TargetDirectory::StreamingAssets);
}

// A set DownloadRequest is what counts as downloading. An unknown name is not a quiet false: Find
// reports it through Exceptions::Throw.
bool AssetsService::IsDownloadingResource(const std::string& resource, const Variant& variant) {
    AssetsResource* r;
    AssetsResourceVariant* v;
    return Find(resource, variant, r, v) && v->DownloadRequest != nullptr;
}

// Null has two meanings here: the name or variant was not found, or nothing is being downloaded
// for it.
std::shared_ptr<IAssetRequest> AssetsService::GetCurrentDownloadRequest(const std::string& resource, const Variant& variant) {
    AssetsResource* r;
    AssetsResourceVariant* v;
    if (!Find(resource, variant, r, v)) return nullptr;
    return v->DownloadRequest;
}

void AssetsService::CancelDownload(const std::string& resource, const Variant& variant) {
    AssetsResource* r;
    AssetsResourceVariant* v;
    if (!Find(resource, variant, r, v)) return;
    if (!v->DownloadRequest) {
        // Two messages are needed because `*variant` may be read only when a variant was given.
        if (variant)
            Log::WarningFormat("There is no asset download request being active for the resource: {0} with variant {1}.",
                               resource, *variant);
        else
            Log::WarningFormat("There is no asset download request being active for the resource: {0}.", resource);
        return;
    }
    // The local copy keeps the request alive during the cancel, since the end of a download resets
    // the variant's pointer. A request in another state than Downloading is left alone.
    auto request = v->DownloadRequest;
    if (request->State() == AssetRequestState::Downloading) request->CancelDownload();
}

// Covers the downloads recorded on a declared variant. Temporary downloads have no variant to be
// recorded on, so this loop does not reach them.
void AssetsService::CancelAllDownloads() {
    if (!_configNode) return;
    for (auto& resource : _configNode->resources)
        for (AssetsResourceVariant* v : resource.GetVariants())
            if (auto request = v->DownloadRequest)
                if (request->State() == AssetRequestState::Downloading) request->CancelDownload();
}

// A copy still lying at the legacy path counts as not up to date until LoadResource or Download
// has moved it to the variant's cache path.
bool AssetsService::IsResourceUpToDate(const std::string& resource, const Variant& variant) {
    AssetsResource* r;
    AssetsResourceVariant* v;
    if (!Find(resource, variant, r, v)) return false;
    return IsShippedCopyUpToDate(*v) || Cache::IsCachedVersionUpToDate(AssetsUtility::GetVariantCachePath(*r, *v), v->requiredVersion);
}

bool AssetsService::IsBundleUpToDate(const std::string& resource, const Variant& variant) {
    return IsResourceUpToDate(resource, variant);
}

// Deletes in the cache alone. If the shipped copy is recent enough, IsResourceUpToDate stays true
// afterwards and the next load uses that copy.
void AssetsService::DeleteCachedResource(const std::string& resource, const Variant& variant) {
    AssetsResource* r;
    AssetsResourceVariant* v;
    if (!Find(resource, variant, r, v)) return;
    Cache::DeleteFile(AssetsUtility::GetVariantCachePath(*r, *v), true);
}

void AssetsService::DeleteCachedBundle(const std::string& resource, const Variant& variant) {
    DeleteCachedResource(resource, variant);
}

// The path is computed, not checked: a result does not mean that the file exists or is recent. It
// is empty when the name or variant is not found.
std::string AssetsService::GetCachedResourcePath(const std::string& resource, const Variant& variant) {
    AssetsResource* r;
    AssetsResourceVariant* v;
    if (!Find(resource, variant, r, v)) return {};
    return FileUtility::GetGlobalPathToFile(AssetsUtility::GetVariantCachePath(*r, *v), Cache::CacheTargetDirectory);
}

// Tries the shipped copy, then the cache, then the server, and stops at the first that satisfies
// requiredVersion. With version 3 required, 2 shipped and 3 cached, the cached file is loaded;
// with 2 cached, version 3 is downloaded. Whichever way is taken, the outcome is reported through
// the request, as there is no return value.
void AssetsService::LoadResource(const std::shared_ptr<AssetRequest>& request, AssetsResource& resource,
                                 AssetsResourceVariant& variant) {
    const std::string v = VariantText(variant);
    if (IsShippedCopyUpToDate(variant)) {
        if (variant.versionInStreamingAssets > variant.requiredVersion)
            Log::WarningFormat(
                "Resource \"{0}\"{1} version in streaming assets is higher than required. It can cause unexpected error in "
                "future updates.",
                resource.identifier, v);
        Log::InfoFormat("Loading resource \"{0}\"{1} from streaming assets...", resource.identifier, v);
        // Activity is optional. Its source and destination are filled in before Started, so that
        // they are known when the start is reported.
        if (request->Activity) {
            request->Activity->SetSource("streamingAssets");
            request->Activity->SetDestination(
                FileUtility::GetGlobalPathToFile(variant.streamingAssetsPath, TargetDirectory::StreamingAssets));
            request->Activity->Started();
        }
        AssetsResourcesLoader::LoadResourceFromFile(request, variant.streamingAssetsPath, TargetDirectory::StreamingAssets);
        return;
    }
    const std::string cachePath = AssetsUtility::GetVariantCachePath(resource, variant);
    const std::string legacyPath = AssetsUtility::GetFilePathInCache(variant.serverRelativePath);
    // The move comes before the cache check below, so that a good file at the legacy path is
    // loaded from the cache and not downloaded again. When both paths are equal there is nothing
    // to move.
    if (legacyPath != cachePath && Cache::IsCachedVersionUpToDate(legacyPath, variant.requiredVersion)) {
        Log::InfoFormat("Moving resource \"{0}\"{1} to the new path...", resource.identifier, v);
        Cache::MoveFile(legacyPath, cachePath);
    }
    // Also after a move that found the new path occupied by an older copy: that one is replaced.
    if (!Cache::IsCachedVersionUpToDate(cachePath, variant.requiredVersion)) {
        // One download at a time per variant, as two would be writing to the same cache path. The
        // second load fails at once; it does not wait for the first or share its result.
        if (variant.DownloadRequest) {
            if (request->Activity) request->Activity->Started();
            FailAtOnce(request, AnotherRequestDownloading, AssetsRequestStatusCode::AlreadyDownloading);
            return;
        }
        const std::string url = ResourceUrl(variant);
        if (request->Activity) request->Activity->Started();
        if (url.empty()) {
            FailAtOnce(request, "Server url cannot be empty.", AssetsRequestStatusCode::BadWebRequest);
            return;
        }
        Log::InfoFormat("Downloading resource \"{0}\"{1} from remote server...", resource.identifier, v);
        // Carries the address already chosen by ServerUrl, so the loader does not have to know the
        // order of preference.
        AssetsServerConfig server{ServerUrl(variant)};
        AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(request, server, resource, variant, _configNode->timeout);
        return;
    }
    Log::InfoFormat("Loading resource \"{0}\"{1} from local cache...", resource.identifier, v);
    Cache::SetLastAccessTimeToFile(cachePath, Cache::NowUtc());
    if (request->Activity) {
        request->Activity->SetSource("cache");
        request->Activity->SetDestination(FileUtility::GetGlobalPathToFile(cachePath, Cache::CacheTargetDirectory));
        request->Activity->Started();
    }
    AssetsResourcesLoader::LoadResourceFromFile(request, cachePath, Cache::CacheTargetDirectory);
}

// Returns null, without running a callback, when the name or variant is not found. Otherwise the
// returned request may already be finished, because LoadResource can fail it on the spot.
std::shared_ptr<ITextureRequest> AssetsService::LoadTexture(const std::string& resource, const Variant& variant,
                                                            TextureCallback ended, TextureCallback progressUpdated) {
    AssetsResource* r;
    AssetsResourceVariant* v;
    if (!Find(resource, variant, r, v)) return nullptr;
    auto request = std::make_shared<TextureRequest>();
    request->Activity = std::make_shared<AssetActivity>("texture", r->identifier, v->identifier);
    Subscribe(*request, std::move(ended), std::move(progressUpdated));
    LoadResource(request, *r, *v);
    return request;
}

// Works like LoadTexture, with one step in front: a bundle already in memory under the variant's
// resourceName is handed out again, and neither the cache nor the server is asked.
std::shared_ptr<IBundleRequest> AssetsService::LoadBundle(const std::string& resource, const Variant& variant,
                                                          BundleCallback ended, BundleCallback progressUpdated) {
    AssetsResource* r;
    AssetsResourceVariant* v;
    if (!Find(resource, variant, r, v)) return nullptr;
    auto request = std::make_shared<BundleRequest>();
    request->Activity = std::make_shared<AssetActivity>("bundle", r->identifier, v->identifier);
    Subscribe(*request, std::move(ended), std::move(progressUpdated));
    if (!v->resourceName.empty()) {
        // The match is by name alone; requiredVersion plays no part for a bundle in memory.
        if (auto loaded = engine::AssetBundle::GetLoaded(v->resourceName)) {
            Log::InfoFormat("Loading asset bundle \"{0}\" from memory...", v->resourceName);
            request->Activity->SetSource("memory");
            request->Activity->Started();
            // Set before Finish, so that the handlers of the ended request find the bundle in it.
            request->bundle = loaded;
            request->SetStatusCode(AssetsRequestStatusCode::Success);
            request->Finish(request->bundle != nullptr);
            return request;
        }
    }
    LoadResource(request, *r, *v);
    return request;
}

// Brings a variant into the cache without loading it. A copy that is already good succeeds at
// once, a good copy at the legacy path is moved and then succeeds, and anything else starts a
// download, unless one is running or there is no URL.
void AssetsService::Download(AssetsResource& resource, AssetsResourceVariant& variant, ProgressCallback progressChangedTo,
                             DownloadCallback succeeded, DownloadCallback failed) {
    const std::string v = VariantText(variant);
    const std::string cachePath = AssetsUtility::GetVariantCachePath(resource, variant);
    const std::string legacyPath = AssetsUtility::GetFilePathInCache(variant.serverRelativePath);
    const int32_t timeout = _configNode->timeout;
    // Captures by reference, which is fine because it is called only before this method returns.
    // The callbacks given to StartDownload can run later and therefore capture copies.
    auto report = [&](float p) {
        if (progressChangedTo) progressChangedTo(p);
    };
    const bool upToDate = IsShippedCopyUpToDate(variant) || Cache::IsCachedVersionUpToDate(cachePath, variant.requiredVersion);
    if (!upToDate) {
        // No comparison of the two paths is needed here: if they were equal, the failed check of
        // cachePath would fail for legacyPath too, and the move would not be reached.
        if (!Cache::IsCachedVersionUpToDate(legacyPath, variant.requiredVersion)) {
            const std::string url = ResourceUrl(variant);
            if (variant.DownloadRequest || url.empty()) {
                // The caller gets a finished, unsuccessful download object, so that `failed` has
                // something to inspect although nothing was started.
                auto refused = AssetFileDownloadRequest::Finished(url, cachePath, variant.requiredVersion, timeout, false);
                if (url.empty()) {
                    refused->SetStatusCode(AssetsRequestStatusCode::BadWebRequest);
                }
                // Progress goes to 1 on a refusal too, so a progress display does not stay open.
                report(1);
                if (failed) failed(refused);
                return;
            }
            // Wraps the file download in an AssetRequest, the type a variant's DownloadRequest
            // holds, so that GetCurrentDownloadRequest and CancelDownload work for plain downloads
            // as well.
            auto request = std::make_shared<AssetRequest>();
            request->Activity = std::make_shared<AssetActivity>("download", resource.identifier, variant.identifier);
            request->SetState(AssetRequestState::Downloading);
            auto download = std::make_shared<AssetFileDownloadRequest>(url, cachePath, variant.requiredVersion, timeout, false);
            request->FileDownloadRequest = download;
            request->Activity->SetSource("server");
            request->Activity->SetDestination(download->DestinationPath());
            // Set before StartDownload: the callbacks clear this field, and if one ran during the
            // start, setting it afterwards would leave the variant marked as downloading for good.
            variant.DownloadRequest = request;
            AssetsResourceVariant* target = &variant;
            Log::InfoFormat("Downloading resource \"{0}\"{1} from remote server...", resource.identifier, v);
            request->Activity->Started();
            download->StartDownload(
                [request, progressChangedTo](float p) {
                    request->SetProgress(p);
                    if (progressChangedTo) progressChangedTo(p);
                },
                [request, target, succeeded](std::shared_ptr<IAssetFileDownloadRequest> done) {
                    // Cleared only if it is still this request, so that a newer download keeps its
                    // mark. It happens before Finish and `succeeded`, so a handler may start
                    // another download of the same variant without being refused.
                    if (target->DownloadRequest == request) target->DownloadRequest.reset();
                    // A request that has already ended is not finished a second time, but the
                    // caller's callback below still runs.
                    if (!request->IsDone()) {
                        request->SetStatusCode(AssetsRequestStatusCode::Success);
                        request->SetState(AssetRequestState::Idle);
                        request->Finish(true);
                    }
                    if (succeeded) succeeded(done);
                },
                [request, target, failed](std::shared_ptr<IAssetFileDownloadRequest> done) {
                    if (target->DownloadRequest == request) target->DownloadRequest.reset();
                    if (!request->IsDone()) {
                        // The error and status come from the file download and are copied before
                        // Finish, for the same reason as in FailAtOnce.
                        request->SetError(done->Error());
                        request->SetStatusCode(done->StatusCode());
                        request->SetState(AssetRequestState::Idle);
                        request->Finish(false);
                    }
                    if (failed) failed(done);
                });
            return;
        }
        Log::InfoFormat("Moving resource \"{0}\"{1} to the new path...", resource.identifier, v);
        Cache::MoveFile(legacyPath, cachePath);
    }
    report(1);
    // Stands for a download that was not needed, so that `succeeded` receives the same kind of
    // object on both ways.
    auto done = AssetFileDownloadRequest::Finished(ResourceUrl(variant), cachePath, variant.requiredVersion, timeout, true);
    report(1);
    if (succeeded) succeeded(done);
}

// If the name or variant is not found, neither `succeeded` nor `failed` runs; the report made by
// Find is the sign of it.
void AssetsService::DownloadResource(const std::string& resource, const Variant& variant, ProgressCallback progressChangedTo,
                                     DownloadCallback succeeded, DownloadCallback failed) {
    AssetsResource* r;
    AssetsResourceVariant* v;
    if (!Find(resource, variant, r, v)) return;
    Download(*r, *v, std::move(progressChangedTo), std::move(succeeded), std::move(failed));
}

void AssetsService::DownloadBundle(const std::string& resource, const Variant& variant, ProgressCallback progressChangedTo,
                                   DownloadCallback succeeded, DownloadCallback failed) {
    DownloadResource(resource, variant, std::move(progressChangedTo), std::move(succeeded), std::move(failed));
}

// Needs no config entry: the URL leads to the cached file and resourceVersion decides whether that
// file is recent enough. A good copy succeeds at once with a finished download object.
void AssetsService::DownloadTemporaryResource(const std::string& url, uint32_t resourceVersion,
                                              ProgressCallback progressChangedTo, DownloadCallback succeeded,
                                              DownloadCallback failed) {
    if (url.empty()) {
        Log::ErrorFormat("Invalid url `{0}`.", url);
        if (progressChangedTo) progressChangedTo(1);
        // There is no download object for an empty URL, so a `failed` handler must be ready for
        // null.
        if (failed) failed(nullptr);
        return;
    }
    // Works without a config node as well, with the timeout a default-constructed node has.
    const int32_t timeout = _configNode ? _configNode->timeout : AssetsConfigNode().timeout;
    auto cached = Cache::GetCachedFilePathForUrl(url, resourceVersion);
    if (cached.isUpToDate) {
        if (progressChangedTo) progressChangedTo(1);
        if (succeeded) succeeded(AssetFileDownloadRequest::Finished(url, *cached.path, resourceVersion, timeout, true));
        return;
    }
    Log::InfoFormat("Downloading resource \"{0}\" from remote server...", url);
    // Always the base path: a meta whose data is missing or old must not make the new copy's
    // name grow a second extension.
    auto download = std::make_shared<AssetFileDownloadRequest>(url, AssetsUtility::GetTemporaryCacheBasePathForUrl(url),
                                                               resourceVersion, timeout, true);
    download->Activity = std::make_shared<AssetActivity>("download", url);
    download->StartDownload(std::move(progressChangedTo), std::move(succeeded), std::move(failed));
}

bool AssetsService::IsTemporaryResourceUpToDate(const std::string& url, uint32_t resourceVersion) {
    return Cache::GetCachedFilePathForUrl(url, resourceVersion, false).isUpToDate;
}

// The path has to be looked up, since the stored file carries an extension derived from its
// Content-Type and the base path alone would miss it.
void AssetsService::DeleteTemporaryResource(const std::string& url) {
    Cache::DeleteFile(AssetsUtility::GetTemporaryCachePathForUrl(url).path, false);
}

// A stored meta decides whether there is a result. The version is not compared, so the path of an
// outdated copy is returned too.
std::optional<std::string> AssetsService::GetCachedTemporaryResourcePath(const std::string& url) {
    auto temporary = AssetsUtility::GetTemporaryCachePathForUrl(url);
    if (!temporary.meta) return std::nullopt;
    return FileUtility::GetGlobalPathToFile(temporary.path, Cache::CacheTargetDirectory);
}

// Shared by textures and bundles: a recent cached file is loaded, anything else is downloaded to
// the base path and then loaded. An empty URL ends the request here, after Started, so that the
// activity has a beginning as well as an end.
void AssetsService::LoadTemporary(const std::shared_ptr<AssetRequest>& request, const std::string& url, uint32_t version) {
    if (url.empty()) {
        Log::ErrorFormat("Invalid url `{0}`.", url);
        if (request->Activity) request->Activity->Started();
        FailAtOnce(request, AssetsRequestStatusCode::GetMessage(AssetsRequestStatusCode::BadWebRequest),
                   AssetsRequestStatusCode::BadWebRequest);
        return;
    }
    auto cached = Cache::GetCachedFilePathForUrl(url, version);
    if (cached.isUpToDate) {
        Log::InfoFormat("Will load resource '{0}' from local cache under path '{1}'.", url, *cached.path);
        if (request->Activity) {
            request->Activity->SetSource("cache");
            request->Activity->SetDestination(FileUtility::GetGlobalPathToFile(*cached.path, Cache::CacheTargetDirectory));
            request->Activity->Started();
        }
        AssetsResourcesLoader::LoadResourceFromFile(request, *cached.path, Cache::CacheTargetDirectory);
        return;
    }
    Log::InfoFormat("Will download resource '{0}' from remote server.", url);
    if (request->Activity) request->Activity->Started();
    const int32_t timeout = _configNode ? _configNode->timeout : AssetsConfigNode().timeout;
    AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(request, AssetsUtility::GetTemporaryCacheBasePathForUrl(url), url,
                                                             version, timeout);
}

// The result is not null even for an empty URL: the request then comes back already failed, with
// BadWebRequest as its status.
std::shared_ptr<ITextureRequest> AssetsService::LoadTemporaryTexture(const std::string& url, uint32_t resourceVersion,
                                                                     TextureCallback ended, TextureCallback progressUpdated) {
    auto request = std::make_shared<TextureRequest>();
    request->Activity = std::make_shared<AssetActivity>("texture", url);
    Subscribe(*request, std::move(ended), std::move(progressUpdated));
    LoadTemporary(request, url, resourceVersion);
    return request;
}

// Unlike LoadBundle, this does not look for a bundle already in memory, as there is no variant to
// supply a resourceName.
std::shared_ptr<IBundleRequest> AssetsService::LoadTemporaryBundle(const std::string& url, uint32_t resourceVersion,
                                                                   BundleCallback ended, BundleCallback progressUpdated) {
    auto request = std::make_shared<BundleRequest>();
    request->Activity = std::make_shared<AssetActivity>("bundle", url);
    Subscribe(*request, std::move(ended), std::move(progressUpdated));
    LoadTemporary(request, url, resourceVersion);
    return request;
}

// Does not ask whether a partial file belongs to a running download, so it is suited to the start,
// before the service takes requests.
void AssetsService::DeleteUnfinishedDownloads() {
    for (const char* folder : {AssetsUtility::ResourcesRelativePath, AssetsUtility::TemporaryFilesRelativePath})
        for (const std::string& part : Cache::GetPartialFilesInDirectory(folder)) {
            Log::InfoFormat("Removed an unfinished download from the cache: {0}", part);
            FileUtility::DeleteFile(part, Cache::CacheTargetDirectory);
        }
}

// Two rules: a file in the resources folder goes when no variant declares its path, whatever its
// age, and a temporary file goes when it has not been used for longer than the retention time. An
// outdated file of a declared variant stays until a load or download replaces it.
void AssetsService::ClearCache() {
    std::vector<std::string> files = Cache::GetFilesInDirectory(AssetsUtility::ResourcesRelativePath);
    std::set<std::string> declared;
    for (auto& resource : _configNode->resources)
        for (AssetsResourceVariant* v : resource.GetVariants()) declared.insert(AssetsUtility::GetVariantCachePath(resource, *v));
    for (const std::string& file : files) {
        // Compared as plain text, so GetFilesInDirectory and GetVariantCachePath must spell a path
        // the same way; a difference in form would get a declared file deleted.
        if (declared.count(file)) continue;
        Log::InfoFormat("Removed undefined assets resource from the cache: {0}", file);
        Cache::DeleteFile(file, true);
    }
    // Read once, so that all temporary files are measured against the same moment.
    const engine::DateTime now = Cache::NowUtc();
    const double retention = _configNode->TemporaryResourcesRetentionTimeSpan();
    for (const std::string& file : Cache::GetFilesInDirectory(AssetsUtility::TemporaryFilesRelativePath)) {
        // Both sides are in seconds, and the limit itself is still kept: with a retention of 100,
        // a file last used 100 seconds ago stays and one of 101 is deleted.
        if (now.SecondsSince(Cache::GetLastAccessTimeToFile(file)) > retention) {
            Log::InfoFormat("Removed unused assets temporary file from the cache: {0}", file);
            Cache::DeleteFile(file, false);
        }
    }
}

// Builds its answer from the config and the files on disk at the time of the call. Without a
// config node the resources list is empty, while the temporary files are still listed.
engine::Json AssetsService::Snapshot() {
    engine::Json resources = engine::Json::array();
    if (_configNode)
        for (auto& resource : _configNode->resources)
            for (AssetsResourceVariant* v : resource.GetVariants()) {
                const std::string path = AssetsUtility::GetVariantCachePath(resource, *v);
                engine::Json entry = engine::Json::object();
                entry["name"] = resource.identifier;
                entry["variant"] = v->identifier;
                entry["upToDate"] = IsShippedCopyUpToDate(*v) || Cache::IsCachedVersionUpToDate(path, v->requiredVersion);
                // The meta is read only if the data file exists, so a meta left without its data
                // does not show up as a cached version.
                auto meta = FileUtility::FileExists(path, Cache::CacheTargetDirectory)
                                ? Cache::LoadFileMeta(path + Cache::MetaExtension)
                                : std::nullopt;
                // A JSON null marks an unknown version, which keeps it apart from a real version
                // 0.
                entry["cachedVersion"] = meta ? engine::Json(meta->fileVersion) : engine::Json();
                entry["downloading"] = v->DownloadRequest != nullptr;
                resources.push_back(entry);
            }
    engine::Json temporary = engine::Json::array();
    for (const std::string& file : Cache::GetFilesInDirectory(AssetsUtility::TemporaryFilesRelativePath)) {
        engine::Json entry = engine::Json::object();
        entry["path"] = file;
        std::filesystem::path p(file);
        auto meta = Cache::LoadFileMeta(file + Cache::MetaExtension);
        // The meta may be named after the base path, without the extension the data file got. For
        // "a/b.png" the first try is "a/b.png" plus the meta extension, the second "a/b" plus it;
        // generic_string keeps forward slashes on every platform.
        if (!meta) meta = Cache::LoadFileMeta((p.parent_path() / p.stem()).generic_string() + Cache::MetaExtension);
        entry["version"] = meta ? engine::Json(meta->fileVersion) : engine::Json();
        entry["mimeType"] = meta ? engine::Json(meta->mimeType) : engine::Json();
        temporary.push_back(entry);
    }
    return {{"resources", resources}, {"temporary", temporary}};
}

}  // namespace Strova::Assets
