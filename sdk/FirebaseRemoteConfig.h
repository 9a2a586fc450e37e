#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/NativeValue.h"

namespace Talvane::HyperCasual {

// The remote configuration: a flat map of texts fetched through the native plugin, which
// answers by messages to this component's object "FirebaseRemoteConfig". A fetch ends in success
// (the map replaced) or failure (the map kept); a reply that cannot be read is a failure.
class FirebaseRemoteConfig : public engine::Component {
public:
    ENGINE_COMPONENT(FirebaseRemoteConfig)
    static constexpr const char* ObjectName = "FirebaseRemoteConfig";
    static constexpr const char* JavaClass = "com.talvane.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
    static constexpr int32_t MinimumFetchIntervalSeconds = 3600;

    static engine::Event<>& FirebaseRemoteConfigInitializedSuccessfulEvent();
    static engine::Event<>& FirebaseRemoteConfigInitializedFailEvent();  // never raised
    static engine::Event<>& FirebaseRemoteConfigFetchedSuccessfulEvent();
    static engine::Event<>& FirebaseRemoteConfigFetchedFailEvent();

    // Requests initialisation (unless HMS-only) through the plugin on the instance.
    static void Initialize();
    static void FetchFirebaseRemoteConfig();
    void FetchRemoteConfig();
    // Empty text without an instance or for an absent key.
    static std::string GetValueForKey(const std::string& key);

    static bool FirebaseConfigInitialized() { return _initialized; }
    static bool FirebaseConfigReady() { return _ready; }
    static bool FirebaseConfigFetched() { return _fetched; }
    static FirebaseRemoteConfig* Instance();
    const std::map<std::string, std::string>& Values() const { return remoteConfigs; }

    // The values of a JSON reply: every member's name and text form (a repeated name keeps its
    // last value). Nullopt when the text is not a JSON object.
    static std::optional<std::map<std::string, std::string>> ParseJsonValues(std::string_view json, std::string& error);
    // The values of the plugin's list (size(), get(i) with text fields "key" and "value"); every
    // handle is released. Nullopt when the list cannot be read.
    static std::optional<std::map<std::string, std::string>> ReadRemoteConfigs(platform::NativeHandle list,
                                                                               std::string& error);

    // Back to a new process (tests).
    static void Reset();

protected:
    void OnWake() override;
    void OnDestroy() override;
    bool OnMessage(std::string_view method, std::string_view argument) override;

private:
    void ReadList();
    void ReadJson(std::string_view json);
    static void FetchSucceeded();
    static void FetchFailed(const std::string& why);

    platform::NativeHandle remoteConfigJava;
    std::map<std::string, std::string> remoteConfigs;

    static inline bool _initialized = false;
    static inline bool _ready = false;
    static inline bool _fetched = false;
    static inline engine::Ref<FirebaseRemoteConfig> _instance;
};

}  // namespace Talvane::HyperCasual
