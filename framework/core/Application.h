#pragma once
#include <string>

namespace Strova {

// The engine's application values, copied once at start so that any thread can read them
// without touching the engine. Streaming assets are a plain read-only folder of the app data.
class Application {
public:
    static void CacheRuntimeValues();

    static bool IsBatchMode();
    static void SetIsBatchMode(bool value);
    static std::string DataPath();
    static void SetDataPath(std::string value);
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string value);
    static std::string TemporaryCachePath();
    static void SetTemporaryCachePath(std::string value);
    static std::string StreamingAssetsPath();
    static void SetStreamingAssetsPath(std::string value);
};

}  // namespace Strova
