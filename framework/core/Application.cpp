/*
 * Keeps a process-wide copy of the engine's mode and paths behind one mutex. CacheRuntimeValues
 * fills it from the running engine, the getters go through Read and the setters through Write. A
 * getter called before the copy exists fills it first.
 */
#include "framework/core/Application.h"

#include <mutex>

#include "engine/AppPaths.h"
#include "engine/Engine.h"

namespace Strova {

namespace {
struct Values {
    std::mutex mutex;
    bool batchMode = false;
    std::string dataPath, persistentDataPath, temporaryCachePath, streamingAssetsPath;
};
Values& V() {
    static Values v;
    return v;
}
// Guarded by the mutex in V(), like the values it speaks for.
bool cached = false;

// The first lock is released before CacheRuntimeValues, which takes the same non-recursive mutex
// and would deadlock otherwise. With no engine running nothing is cached: the caller gets false or
// an empty string, and the next read tries again.
template <class T>
T Read(T Values::*field) {
    {
        std::lock_guard lock(V().mutex);
        if (cached) return V().*field;
    }
    // Read before the start-up hook ran: take the running engine's values now rather than
    // resolving paths against the working folder.
    Application::CacheRuntimeValues();
    std::lock_guard lock(V().mutex);
    return V().*field;
}
template <class T>
void Write(T Values::*field, T value) {
    std::lock_guard lock(V().mutex);
    V().*field = std::move(value);
    // From here on Read no longer fetches from the engine, so it cannot replace the value just
    // written; an explicit CacheRuntimeValues still does.
    cached = true;
}
}  // namespace

void Application::CacheRuntimeValues() {
    if (!engine::Engine::HasCurrent()) return;
    engine::Engine& e = engine::Engine::Current();
    const engine::AppPaths& paths = e.GetPaths();
    std::lock_guard lock(V().mutex);
    V().batchMode = e.GetBackend() == nullptr;  // headless
    V().dataPath = paths.Data().string();
    V().persistentDataPath = paths.PersistentData().string();
    V().temporaryCachePath = paths.Cache().string();
    V().streamingAssetsPath = paths.StreamingAssets().string();
    cached = true;
}

bool Application::IsBatchMode() { return Read(&Values::batchMode); }
void Application::SetIsBatchMode(bool value) { Write(&Values::batchMode, value); }
std::string Application::DataPath() { return Read(&Values::dataPath); }
void Application::SetDataPath(std::string value) { Write(&Values::dataPath, std::move(value)); }
std::string Application::PersistentDataPath() { return Read(&Values::persistentDataPath); }
void Application::SetPersistentDataPath(std::string value) { Write(&Values::persistentDataPath, std::move(value)); }
std::string Application::TemporaryCachePath() { return Read(&Values::temporaryCachePath); }
void Application::SetTemporaryCachePath(std::string value) { Write(&Values::temporaryCachePath, std::move(value)); }
std::string Application::StreamingAssetsPath() { return Read(&Values::streamingAssetsPath); }
void Application::SetStreamingAssetsPath(std::string value) { Write(&Values::streamingAssetsPath, std::move(value)); }

}  // namespace Strova
