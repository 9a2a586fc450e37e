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
struct AdTracking {
    bool enabled = true;
    std::string id = "5f3c2a10-7d4e-4b8a-9c61-2e0f4a7b9d13";
};

// The analytics plugin: the app-instance id it hands out and when it arrives.
struct AnalyticsPeer {
    std::string appInstanceId = "8c1d5e2f0a9b4c7d8e6f1a2b3c4d5e6f";
    double latencySeconds = 0.1;
};

// One fetch of the remote-config plugin: its values, a raw JSON text, a failure or no answer.
struct RemoteConfigFetch {
    enum class Kind { Values, Json, Fail, Silent };
    Kind kind = Kind::Values;
    engine::Json values = engine::Json::object();
    std::string json;
    double latencySeconds = 0.5;
};

struct RemoteConfigPeer {
    std::string initialize = "succeed";  // "succeed", "fail" or "silent"
    std::string reply = "list";          // "list" or "json"
    std::vector<RemoteConfigFetch> fetches{RemoteConfigFetch{}};  // in turn; the last repeats
    std::string url;                     // when set, each fetch GETs it instead
};

struct AttributionPeer {
    enum class Outcome { Data, Fail, Silent };
    Outcome outcome = Outcome::Data;
    engine::Json conversion = engine::Json{{"af_status", "Organic"}};
    std::optional<std::string> conversionText;  // sent as it is instead of `conversion`
    double latencySeconds = 0.2;
    std::string deviceId = "1767225600000-4711471147114711471";
};

struct FacebookPeer {
    std::string initialize = "succeed";  // "succeed" or "silent"
    double latencySeconds = 0.1;
};

struct PushMessage {
    double atSeconds = 0;
    std::string json;  // the message text as the plugin sends it
};

struct PushPeer {
    std::optional<std::string> token = std::string("fcm-token-7b3e9d1a5c2f");
    std::string fetch = "succeed";  // "succeed", "fail" or "silent"
    double latencySeconds = 1;
    std::vector<PushMessage> messages;
    // The extras of the intent that opened the app, in order; none when it was opened normally.
    std::optional<std::vector<std::pair<std::string, std::string>>> launchExtras;
};

// The web views that show house ads: how long a page takes to answer, when close is offered, how
// long a rewarded video runs (also the embedded square's clip) and how many first page loads fail.
struct HouseAdView {
    double closeAfterSeconds = 0;
    double videoSeconds = 0;  // rewarded only
    int32_t failShows = 0;
};

struct HouseAdsPeer {
    double loadLatencySeconds = 0.2;
    HouseAdView interstitial{3, 0, 0};
    HouseAdView rewarded{5, 15, 0};
    HouseAdView banner{0, 0, 0};
};

// Outside servers the app talks to in this run.
struct Peers {
    std::string impressionServer;     // base URL of the impression endpoint; empty: the app's own
    std::string trustedCertificates;  // a PEM file trusted besides the system store; empty: none
    std::string contentServer;        // where named remote assets are downloaded from; empty: none
    std::string waterfalls;           // the house ads' waterfalls; empty: the configured source's own
};

// What the device and its peers are like for one run, from the `--device FILE` JSON:
//   {"locale":"de-DE", "region":"DE", "language":"de", "tablet":false,
//    "display":{"width":1080,"height":1920,"dpi":420},   (or "xdpi"/"ydpi")
//    "adTracking":{"enabled":true,"id":"…"}, "installedPackages":["…"], "storefront":"google",
//    "appIdentifier":"com.talvane.popit", "appVersion":"1.0", "memoryMb":4096, "online":true,
//    "ads":{…}, "hmsOnly":false, "country":"USA", "analytics":{…}, "remoteConfig":{…},
//    "attribution":{…}, "facebook":{…}, "push":{…}, "houseAds":{…}, "peers":{"contentServer":"http://127.0.0.1:8080/assets",…}}
// Every member is optional (the README lists them all). Language and region default to the two
// halves of the locale; "tablet" defaults to a diagonal of 7 inches or more; "country" to the
// three-letter form of the region; "ads" (fill and latency of the ad networks) is kept as given
// for the SDK's stand-ins.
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
    bool hmsOnly = false;
    std::string country;  // three letters; empty: from the region
    bool displayReadable = true;
    AnalyticsPeer analytics;
    RemoteConfigPeer remoteConfig;
    AttributionPeer attribution;
    FacebookPeer facebook;
    PushPeer push;
    HouseAdsPeer houseAds;
    Peers peers;

    // What the device's utility plugin reports as its country.
    std::string IsoCountry() const;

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
