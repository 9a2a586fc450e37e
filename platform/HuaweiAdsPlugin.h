#pragma once

namespace platform {

// Stands in for the publisher's Huawei ads plugin, the Java class
// "com.talvane.plugins.huawei.ads.HuaweiAds", over the simulated ad networks: static getInstance
// and the static field "RECEIVER_NAME" ("HuaweiAdsReceiver"), the object the plugin messages.
// The instance's calls (initialize, setTestMode, setConsent, the interstitial, rewarded-video and
// banner loads, queries and shows) are journaled, the ad unit ids only as fingerprints. Its
// answers are messages to the receiver (OnInterstitialLoadSucceeded, OnVideoRewarded,
// OnBannerOpened, …) whose argument is a short text for the log that never holds an id.
class HuaweiAdsPlugin {
public:
    static constexpr const char* ClassName = "com.talvane.plugins.huawei.ads.HuaweiAds";
    static constexpr const char* ReceiverField = "RECEIVER_NAME";
    static constexpr const char* ReceiverName = "HuaweiAdsReceiver";
    static constexpr const char* Surface = "HuaweiAds";
    static void Install();
};

// Stands in for the social SDK's Audience Network settings, the Java class
// "com.facebook.ads.AdSettings": its static setDataProcessingOptions is only journaled.
class AudienceNetworkSettings {
public:
    static constexpr const char* ClassName = "com.facebook.ads.AdSettings";
    static void Install();
};

}  // namespace platform
