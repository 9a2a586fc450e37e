#pragma once
#include <filesystem>
#include <mutex>

namespace engine {

// The application's folders, fixed when the engine starts so that worker threads can read them
// without locks:
//   PersistentData    the data folder (saves, preferences)
//   Cache             PersistentData/cache unless given a folder of its own
//   Data              the app data root (resources)
//   StreamingAssets   Data/StreamingAssets, read-only
//   Temporary         a folder of this run under the system's temporary folder, removed with it
// Writable folders are created the first time they are asked for. An engine without a data
// folder gets a scratch one under the temporary folder, removed when the engine ends, so
// file-writing code never lands in the working directory.
class AppPaths {
public:
    AppPaths(std::filesystem::path dataDir, std::filesystem::path resourcesDir, std::filesystem::path cacheDir = {});
    ~AppPaths();
    AppPaths(const AppPaths&) = delete;
    AppPaths& operator=(const AppPaths&) = delete;

    // The running engine's folders.
    static AppPaths& Current();

    const std::filesystem::path& PersistentData() const;
    const std::filesystem::path& Cache() const;
    const std::filesystem::path& Temporary() const;
    const std::filesystem::path& Data() const { return _data; }
    const std::filesystem::path& StreamingAssets() const { return _streamingAssets; }

private:
    struct Folder {
        std::filesystem::path path;
        mutable std::once_flag created;
        const std::filesystem::path& Get() const;
    };

    Folder _persistent;
    Folder _cache;
    Folder _temporary;
    std::filesystem::path _data;
    std::filesystem::path _streamingAssets;
    bool _scratchPersistent = false;
};

}  // namespace engine
