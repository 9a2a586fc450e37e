#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Texture2D.h"

namespace engine {

class AssetBundleCreateRequest;

// A package of assets read by path: an uncompressed tar archive whose "bundle.json" names it
// ({"name": "…"}). Loaded bundles are kept by name until unloaded; a second bundle of a name
// already loaded is refused. Its content is held in memory, so a bundle is at most MaxBytes.
// Main thread.
class AssetBundle {
public:
    static constexpr uint64_t MaxBytes = 64ull << 20;
    static constexpr size_t MaxEntries = 10000;
    static constexpr const char* ManifestPath = "bundle.json";

    // Null when the file is no bundle, or a bundle of its name is loaded already.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::span<const uint8_t> bytes);
    // Reads about bytesPerFrame of the file each frame (from the next frame on) and reports its
    // progress; its bundle is set when it is done, null on failure.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::filesystem::path& file,
                                                                       size_t bytesPerFrame = DefaultBytesPerFrame);
    static constexpr size_t DefaultBytesPerFrame = 1 << 20;

    static std::shared_ptr<AssetBundle> GetLoaded(std::string_view name);
    static std::vector<std::string> LoadedNames();
    static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);

    const std::string& Name() const { return _name; }
    bool IsLoaded() const { return _loaded; }
    bool Contains(std::string_view path) const;
    std::vector<std::string> GetAllAssetNames() const;
    // None when the bundle holds no such asset or was unloaded.
    std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path) const;
    std::optional<std::string> LoadText(std::string_view path) const;
    // Null when the asset is missing or no PNG or JPEG.
    std::shared_ptr<Texture2D> LoadTexture(std::string_view path);

    // Leaves the registry and frees the content. With unloadAllLoadedObjects the textures taken
    // from it are emptied too; otherwise they stay as they are.
    void Unload(bool unloadAllLoadedObjects);

private:
    friend class AssetBundleCreateRequest;
    std::string _name;
    std::map<std::string, std::vector<uint8_t>, std::less<>> _assets;
    std::vector<std::weak_ptr<Texture2D>> _textures;
    bool _loaded = false;
};

// The asynchronous load of one bundle.
class AssetBundleCreateRequest : public AsyncOperation {
public:
    ~AssetBundleCreateRequest();
    AssetBundleCreateRequest(const AssetBundleCreateRequest&) = delete;
    AssetBundleCreateRequest& operator=(const AssetBundleCreateRequest&) = delete;

    // Set once done; null when the load failed or was aborted.
    std::shared_ptr<AssetBundle> assetBundle;
    // Why the load failed; empty while it runs and on success.
    const std::string& Error() const { return _error; }

    // Reads the next share; the engine calls it once per frame while the load runs.
    void Step();
    // Stops the load: the partly read bundle is dropped, the request finishes without a bundle.
    void Abort();

private:
    friend class AssetBundle;
    struct Reader;
    AssetBundleCreateRequest();
    void Fail(std::string why);
    void Complete();

    std::unique_ptr<Reader> _reader;
    std::shared_ptr<AssetBundle> _building;
    std::string _error;
    size_t _bytesPerFrame = AssetBundle::DefaultBytesPerFrame;
    EventKey _frameKey;
    bool _subscribed = false;
};

}  // namespace engine
