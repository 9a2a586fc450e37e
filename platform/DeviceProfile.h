#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace engine {
struct EngineConfig;
}

namespace platform {

struct DisplayMetrics {
    int32_t width = 1080;   // pixels
    int32_t height = 1920;
    float xdpi = 420;
    float ydpi = 420;
    // Diagonal in inches from the pixel size and the dots per inch of each axis.
    double DiagonalInches() const;
};

// The outside servers of a run. Empty: the app's own configuration stands.
struct Peers {
    std::string contentServer;  // an http(s) URL: where named remote assets are downloaded from
};

struct AdTracking {
    bool enabled = true;
    std::string id = "5f3c2a10-7d4e-4b8a-9c61-2e0f4a7b9d13";
};

// What the device and its peers are like for one run, from the `--device FILE` JSON:
//   {"locale":"de-DE", "region":"DE", "language":"de", "tablet":false,
//    "display":{"width":1080,"height":1920,"dpi":420},   (or "xdpi"/"ydpi")
//    "adTracking":{"enabled":true,"id":"…"}, "installedPackages":["…"], "storefront":"google",
//    "appIdentifier":"com.talvane.popit", "appVersion":"1.0", "memoryMb":4096, "online":true,
//    "ads":{…}, "peers":{"contentServer":"http://127.0.0.1:8080/assets"}}
// Every member is optional. Language and region default to the two halves of the locale;
// "tablet" defaults to a diagonal of 7 inches or more; "ads" (fill and latency of the ad
// networks) is kept as given for the SDK's stand-ins.
struct DeviceProfile {
    std::string locale = "en-US";
    std::string language = "en";
    std::string region = "US";
    bool tablet = false;
    DisplayMetrics display;
    AdTracking adTracking;
    std::vector<std::string> installedPackages;
    std::string storefront = "google";
    std::string appIdentifier = "com.talvane.popit";
    std::string appVersion = "1.0";
    int32_t memoryMb = 4096;
    bool online = true;
    engine::Json ads = engine::Json::object();
    Peers peers;

    bool IsInstalled(const std::string& package) const;
    // Screen size, dpi, identifier and version for the engine.
    void ApplyTo(engine::EngineConfig& config) const;

    struct Loaded;
    // A clear error (the program exits with status 2) for an unreadable file, malformed JSON or a
    // member of the wrong type or range; unknown members are only warned about.
    static Loaded Load(const std::filesystem::path& file);
    static Loaded Parse(const std::string& text, const std::string& source = "device profile");

    // The process-wide profile; defaults until set.
    static std::shared_ptr<const DeviceProfile> Current();
    static void SetCurrent(DeviceProfile profile);
    static void ResetCurrent();
};

struct DeviceProfile::Loaded {
    std::optional<DeviceProfile> profile;
    std::string error;
    explicit operator bool() const { return profile.has_value(); }
};

}  // namespace platform
