/*
 * Works out the folder paths once in the constructor and leaves creating the writable ones to the
 * first getter call. After construction the paths stay unchanged, so only that creation needs
 * guarding, by a once_flag in each Folder. The destructor removes what belongs to this run alone.
 */
#include "engine/AppPaths.h"

#include <unistd.h>

#include <atomic>
#include <string>

#include "engine/Console.h"
#include "engine/Engine.h"

namespace engine {

namespace {
// The process id keeps parallel runs apart and the counter several engines in one process:
// "popit-tmp-4242-0", then "popit-tmp-4242-1".
std::filesystem::path RunFolder(const char* kind) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    return base / ("popit-" + std::string(kind) + "-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter++));
}
}  // namespace

const std::filesystem::path& AppPaths::Folder::Get() const {
    // Threads asking at the same time wait until the folder exists. A failure is logged once and
    // not retried; the path is returned all the same.
    std::call_once(created, [this] {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec) Console::Error("Could not create the folder " + path.string() + ": " + ec.message());
    });
    return path;
}

AppPaths::AppPaths(std::filesystem::path dataDir, std::filesystem::path resourcesDir, std::filesystem::path cacheDir)
    : _data(std::move(resourcesDir)) {
    // Must be read before dataDir is moved from. _persistent.path in turn has to be set before the
    // cache path that may build on it.
    _scratchPersistent = dataDir.empty();
    _persistent.path = _scratchPersistent ? RunFolder("data") : std::move(dataDir);
    // A scratch run keeps its cache in its scratch folder, which goes with it.
    _cache.path = cacheDir.empty() || _scratchPersistent ? _persistent.path / "cache" : std::move(cacheDir);
    _temporary.path = RunFolder("tmp");
    // Stays empty without a data root; joining would give a path relative to the working
    // directory.
    _streamingAssets = _data.empty() ? std::filesystem::path() : _data / "StreamingAssets";
}

AppPaths::~AppPaths() {
    // Errors are dropped, and a folder that was never asked for is simply not there to remove.
    std::error_code ec;
    std::filesystem::remove_all(_temporary.path, ec);
    if (_scratchPersistent) std::filesystem::remove_all(_persistent.path, ec);
}

AppPaths& AppPaths::Current() { return Engine::Current().GetPaths(); }

const std::filesystem::path& AppPaths::PersistentData() const { return _persistent.Get(); }
const std::filesystem::path& AppPaths::Cache() const { return _cache.Get(); }
const std::filesystem::path& AppPaths::Temporary() const { return _temporary.Get(); }

}  // namespace engine
