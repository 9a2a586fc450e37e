/*
 * Turns resource names and URLs into relative cache paths and joins server URLs. Paths of named
 * resources come from text alone. The full path of a temporary file needs its meta record first,
 * because the extension is taken from there and not from the URL.
 */
#include "framework/assets/AssetsUtility.h"

#include "engine/Format.h"
#include "framework/assets/Cache.h"
#include "framework/assets/web/UrlFileName.h"
#include "framework/core/ExceptionTypes.h"

namespace Strova::Assets {

namespace {
constexpr char Separator = '/';

std::string_view TrimStart(std::string_view s, char c) {
    while (!s.empty() && s.front() == c) s.remove_prefix(1);
    return s;
}
std::string_view TrimEnd(std::string_view s, char c) {
    while (!s.empty() && s.back() == c) s.remove_suffix(1);
    return s;
}
}  // namespace

std::string AssetsUtility::GetFilePathInCache(std::string_view relativePath) {
    return std::string(ResourcesRelativePath) + Separator + std::string(TrimStart(relativePath, Separator));
}

std::string AssetsUtility::GetVariantCachePath(const AssetsResource& resource, const AssetsResourceVariant& variant) {
    // A variant without an identifier uses the resource's own path: resource "a" gives
    // "AssetBundles/a", and its variant "hd" gives "AssetBundles/a/hd".
    if (variant.identifier.empty()) return GetFilePathInCache(resource.identifier);
    return GetFilePathInCache(resource.identifier + Separator + variant.identifier);
}

std::string AssetsUtility::GetTemporaryCacheBasePathForUrl(std::string_view url) {
    return engine::Format("{0}{1}{2}_{3}", std::string(TemporaryFilesRelativePath), std::string(1, Separator),
                          Web::UrlFileName::WithoutExtension(url), static_cast<uint64_t>(UrlHash(url)));
}

AssetsUtility::TemporaryPath AssetsUtility::GetTemporaryCachePathForUrl(std::string_view url) {
    TemporaryPath result;
    result.path = GetTemporaryCacheBasePathForUrl(url);
    // The meta sits at the base path without the data file's extension, so it must be loaded
    // before the extension is appended: "Temp/pic_7.meta" describes "Temp/pic_7.png".
    result.meta = Cache::LoadFileMeta(result.path + Cache::MetaExtension);
    if (result.meta) result.path += result.meta->fileExtension;
    return result;
}

std::string AssetsUtility::CombineUri(std::string_view baseUri, std::string_view relativeUri) {
    if (baseUri.empty()) throw ArgumentException("Server url cannot be empty.");
    // Exactly one slash joins the parts: "host//" and "/a" give "host/a".
    return std::string(TrimEnd(baseUri, '/')) + "/" + std::string(TrimStart(relativeUri, '/'));
}

uint32_t AssetsUtility::UrlHash(std::string_view url) {
    uint32_t hash = 2166136261u;
    // Bytes are taken as unsigned, so characters above 127 hash alike on every platform.
    for (unsigned char c : url) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace Strova::Assets
