/*
 * Declares a static-only surface for banners, interstitials and rewarded videos, so no object has
 * to be created or owned. A caller hands in callbacks and a configuration, then requests and shows
 * ads by ad unit id. The request and show methods return void; their outcome can only come back
 * through the Callbacks members, which all take the ad unit id first, so one set can serve many
 * units.
 */
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Json.h"

namespace platform {

// Stands in for the mediation SDK's C++ surface that MoPubProvider drives, over the simulated ad
// networks. Every call is journaled with the target "MoPubSdk" (ad unit ids only as
// Journal::Redacted fingerprints). Callbacks come on the main thread, after the profile's
// latencies, to the callbacks set last. Main thread.
class MoPubSdk {
public:
    static constexpr const char* Target = "MoPubSdk";

    enum class LogLevel { None, Info, Debug };
    // The settings are a list of pairs, not a map: their order is kept, a repeated key stays in
    // twice, and finding one means walking the list.
    struct MediatedNetwork {
        std::string adapterConfigurationClassName;
        std::vector<std::pair<std::string, std::string>> networkConfiguration;
    };
    struct SdkConfiguration {
        std::string adUnitId;
        LogLevel logLevel = LogLevel::None;
        std::vector<MediatedNetwork> mediatedNetworks;
    };
    struct ImpressionData {
        std::string adUnitId, adUnitName, adUnitFormat, networkName, currency, precision;
        // An empty optional differs from a present 0.0, so test it before dereferencing.
        std::optional<double> publisherRevenue;
        // Starts as an object even when nothing fills it, so readers can look up keys without
        // handling another JSON kind first.
        engine::Json json = engine::Json::object();  // the raw map
    };
    // A member left unset is an empty std::function, and invoking that throws
    // std::bad_function_call, so whoever raises an event must test the member first.
    struct Callbacks {
        std::function<void(const std::string& adUnitId)> OnSdkInitializedEvent;
        std::function<void(const std::string& adUnitId, const ImpressionData&)> OnImpressionTrackedEvent;
        std::function<void(const std::string& adUnitId)> OnRewardedVideoShownEvent;
        // The amount is a float, exact for whole numbers up to 16777216; 16777217 would arrive as
        // 16777216.
        std::function<void(const std::string& adUnitId, const std::string& label, float amount)> OnRewardedVideoReceivedRewardEvent;
        std::function<void(const std::string& adUnitId)> OnRewardedVideoClosedEvent;
        std::function<void(const std::string& adUnitId)> OnRewardedVideoExpiredEvent;
        std::function<void(const std::string& adUnitId)> OnRewardedVideoLoadedEvent;
        std::function<void(const std::string& adUnitId, const std::string& error)> OnRewardedVideoFailedEvent;
        std::function<void(const std::string& adUnitId, const std::string& error)> OnRewardedVideoFailedToPlayEvent;
        std::function<void(const std::string& adUnitId)> OnInterstitialLoadedEvent;
        std::function<void(const std::string& adUnitId)> OnInterstitialDismissedEvent;
        std::function<void(const std::string& adUnitId)> OnInterstitialShownEvent;
        std::function<void(const std::string& adUnitId)> OnInterstitialClickedEvent;
        std::function<void(const std::string& adUnitId, const std::string& error)> OnInterstitialFailedEvent;
        std::function<void(const std::string& adUnitId)> OnInterstitialExpiredEvent;
        std::function<void(const std::string& adUnitId, float height)> OnAdLoadedEvent;
        std::function<void(const std::string& adUnitId, const std::string& error)> OnAdFailedEvent;
        std::function<void(const std::string& adUnitId)> OnAdClickedEvent;
    };

    // Takes the whole set at once; to change one callback, pass the others again with it.
    static void SetCallbacks(Callbacks callbacks);
    static void InitializeSdk(const SdkConfiguration& configuration);
    static bool IsSdkInitialized();
    static void LoadBannerPluginsForAdUnits(const std::vector<std::string>& adUnitIds);
    static void LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds);
    static void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds);
    // The two sizes are neighbouring floats and the texts are all strings, so swapped arguments
    // still compile.
    static void RequestBanner(const std::string& adUnitId, const std::string& position, float maxWidth, float maxHeight,
                              const std::string& keywords, const std::string& userDataKeywords);
    static void ShowBanner(const std::string& adUnitId, bool shouldShow);
    static void DestroyBanner(const std::string& adUnitId);
    static void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitialAd(const std::string& adUnitId);
    // Latitude comes before longitude; both are plain doubles, so the compiler cannot catch a
    // swap.
    static void RequestRewardedVideo(const std::string& adUnitId, const std::vector<std::string>& mediationSettings,
                                     const std::string& keywords, const std::string& userDataKeywords, double latitude,
                                     double longitude, const std::string& customerId);
    static bool HasRewardedVideo(const std::string& adUnitId);
    static void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData);
    // The partner interface.
    static void GrantConsent();
    // Like GrantConsent, this takes no ad unit id: consent is not given per unit.
    static void RevokeConsent();
};

}  // namespace platform
