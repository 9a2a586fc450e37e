/*
 * Defines the calls for checking, downloading, loading and deleting asset files kept outside the
 * app. Downloads return nothing and report through callbacks, while loads hand back a shared
 * request and take callbacks as well. Named resources are addressed by identifier and optional
 * variant, temporary ones by URL, with a version wherever freshness matters.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/ICoreService.h"

namespace Strova::Assets {

// Forward declarations are enough here, because requests appear only behind shared pointers and
// references. Code that uses a request's members must include its definition.
class IAssetRequest;
class ITextureRequest;
class IBundleRequest;
class IAssetFileDownloadRequest;

// Files that are not built into the app: named resources declared in "CoreAssets" (each with
// optional variants) and temporary resources addressed by URL, from streaming assets, the local
// cache or the server, by version. The remote-assets service slot of Core ("assetsServiceType").
// A resource form takes a resource identifier and optionally a variant identifier; without one
// the default variant selection applies. Main thread.
class IAssetsService : public virtual ICoreService {
public:
    using Variant = std::optional<std::string>;
    using ProgressCallback = std::function<void(float)>;
    using DownloadCallback = std::function<void(std::shared_ptr<IAssetFileDownloadRequest>)>;
    using TextureCallback = std::function<void(ITextureRequest&)>;
    using BundleCallback = std::function<void(IBundleRequest&)>;

    virtual void AddDefaultVariant(const std::string& variantIdentifier) = 0;
    // The list is returned by value, so changing the result doesn't change the service's defaults.
    virtual std::vector<std::string> GetDefaultVariants() const = 0;

    // Default arguments of virtual functions come from the static type of the call, so an override
    // should repeat the same defaults.
    virtual bool IsDownloadingResource(const std::string& resource, const Variant& variant = std::nullopt) = 0;
    // Ownership is shared: the request object stays alive while the caller holds the pointer, even
    // if the service lets go of it.
    virtual std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& resource,
                                                                     const Variant& variant = std::nullopt) = 0;
    virtual void CancelDownload(const std::string& resource, const Variant& variant = std::nullopt) = 0;
    virtual bool IsResourceUpToDate(const std::string& resource, const Variant& variant = std::nullopt) = 0;
    virtual void DeleteCachedResource(const std::string& resource, const Variant& variant = std::nullopt) = 0;
    // The callbacks default to empty functions, and calling an empty std::function throws, so an
    // implementation must test each one first. To reach the request while it runs, call
    // GetCurrentDownloadRequest with the same resource and variant.
    virtual void DownloadResource(const std::string& resource, const Variant& variant = std::nullopt,
                                  ProgressCallback progressChangedTo = {}, DownloadCallback succeeded = {},
                                  DownloadCallback failed = {}) = 0;
    // Absolute path of the variant's cache file.
    virtual std::string GetCachedResourcePath(const std::string& resource, const Variant& variant = std::nullopt) = 0;
    // The callbacks get a plain reference; code that needs the texture request after they return
    // should keep the returned pointer.
    virtual std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resource, const Variant& variant = std::nullopt,
                                                         TextureCallback ended = {}, TextureCallback progressUpdated = {}) = 0;

    virtual bool IsBundleUpToDate(const std::string& resource, const Variant& variant = std::nullopt) = 0;
    virtual std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resource, const Variant& variant = std::nullopt,
                                                       BundleCallback ended = {}, BundleCallback progressUpdated = {}) = 0;
    virtual void DeleteCachedBundle(const std::string& resource, const Variant& variant = std::nullopt) = 0;
    // Its callbacks receive a file download request, not a bundle; an IBundleRequest comes from
    // LoadBundle.
    virtual void DownloadBundle(const std::string& resource, const Variant& variant = std::nullopt,
                                ProgressCallback progressChangedTo = {}, DownloadCallback succeeded = {},
                                DownloadCallback failed = {}) = 0;

    // The caller supplies the version, which the calls for named resources don't take.
    virtual void DownloadTemporaryResource(const std::string& url, uint32_t resourceVersion,
                                           ProgressCallback progressChangedTo = {}, DownloadCallback succeeded = {},
                                           DownloadCallback failed = {}) = 0;
    virtual bool IsTemporaryResourceUpToDate(const std::string& url, uint32_t resourceVersion) = 0;
    // Takes no version, so a caller can't choose one version of the URL's file to delete.
    virtual void DeleteTemporaryResource(const std::string& url) = 0;
    // Absolute path; none when the URL has no meta file.
    virtual std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) = 0;
    virtual std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& url, uint32_t resourceVersion,
                                                                  TextureCallback ended = {},
                                                                  TextureCallback progressUpdated = {}) = 0;
    virtual std::shared_ptr<IBundleRequest> LoadTemporaryBundle(const std::string& url, uint32_t resourceVersion,
                                                                BundleCallback ended = {},
                                                                BundleCallback progressUpdated = {}) = 0;
};

}  // namespace Strova::Assets
