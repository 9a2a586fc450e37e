#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Json.h"

namespace platform {

// Stands in for the mediation SDK's C++ surface that IronSourceProvider drives, over the simulated
// ad networks. It works by placement; once initialised it keeps a rewarded video loaded by itself
// (reloading after each show, expiry or failure, failures after a doubling pause) and reports
// each change of availability. Every call is journaled with the target "IronSourceSdk" (the
// application key only as a Journal::Redacted fingerprint). Without an application key the
// network refuses every load. Callbacks come on the main thread. Main thread.
class IronSourceSdk {
public:
    static constexpr const char* Target = "IronSourceSdk";

    struct Error {
        int32_t code = 0;
        std::string description;
    };
    struct ImpressionData {
        std::string auctionId, adUnit, adNetwork, instanceName, instanceId, placement, country, precision;
        std::optional<double> revenue;
        engine::Json allData = engine::Json::object();  // the raw map
    };
    struct Segment {
        std::string segmentName;
        std::vector<std::pair<std::string, std::string>> customs;
    };
    struct Callbacks {
        std::function<void(const ImpressionData&)> onImpressionSuccess;
        std::function<void()> onRewardedVideoAdOpened;
        std::function<void(const std::string& placement)> onRewardedVideoAdRewarded;
        std::function<void()> onRewardedVideoAdClosed;
        std::function<void(bool available)> onRewardedVideoAvailabilityChanged;
        std::function<void()> onRewardedVideoAdStarted;
        std::function<void()> onRewardedVideoAdEnded;
        std::function<void(const Error&)> onRewardedVideoAdShowFailed;
        std::function<void(const std::string& placement)> onRewardedVideoAdClicked;
        std::function<void()> onInterstitialAdReady;
        std::function<void(const Error&)> onInterstitialAdLoadFailed;
        std::function<void()> onInterstitialAdOpened;
        std::function<void()> onInterstitialAdShowSucceeded;
        std::function<void()> onInterstitialAdClicked;
        std::function<void()> onInterstitialAdClosed;
        std::function<void(const Error&)> onInterstitialAdShowFailed;
        std::function<void()> onBannerAdLoaded;
        std::function<void(const Error&)> onBannerAdLoadFailed;
        std::function<void()> onBannerAdClicked;
        std::function<void()> onBannerAdScreenPresented;
        std::function<void()> onBannerAdScreenDismissed;
        std::function<void()> onBannerAdLeftApplication;
        std::function<void(const std::string& segmentName)> onSegmentReceived;
    };

    static void SetCallbacks(Callbacks callbacks);
    static void SetClientSideCallbacks(bool enabled);
    static void Init(const std::string& appKey);
    static void SetConsent(bool consent);
    static void SetMetaData(const std::string& key, const std::string& value);
    static void SetSegment(const Segment& segment);
    static void LoadInterstitial();
    static bool IsInterstitialReady();
    static bool IsInterstitialPlacementCapped(const std::string& placement);
    static void ShowInterstitial(const std::string& placement);
    static bool IsRewardedVideoAvailable();
    static bool IsRewardedVideoPlacementCapped(const std::string& placement);
    static void ShowRewardedVideo(const std::string& placement);
    static void LoadBanner(const std::string& size, const std::string& position);
    static void DisplayBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void OnApplicationPause(bool paused);
};

}  // namespace platform
