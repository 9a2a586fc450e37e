#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Json.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "sdk/IAdsProvider.h"

namespace Talvane::HyperCasual {

class AdImpressionTracker;

// The mediation provider over the MoPub SDK: one ad unit per format, one load in flight per
// format, failed loads tried again after 0, 2, 4 … seconds of real time, the outcome of a closed
// video settled one second later (so a late reward still counts), the banner loaded, shown and
// hidden as the game wants it, every impression's revenue handed to its "AdImpressionTracker"
// child and sent as "ad_impression", and the privacy consent passed on. Main thread.
class MoPubProvider : public engine::Component, public IAdsProvider {
public:
    ENGINE_COMPONENT(MoPubProvider)
    static constexpr const char* ObjectName = "MoPubProvider";
    static constexpr const char* AdMediationName = "MoPub";
    static constexpr const char* AudienceNetworkSettings = "com.facebook.ads.AdSettings";

    void Initialize(const std::vector<std::string>& ids, bool autoInterstitialCaching) override;
    void SetConsent(bool hasConsent) override { consent = hasConsent; }
    void StartCachingInterstitial() override;
    bool IsInterstitialReady(const std::string& placement) override;
    void ShowAdWithLocation(const std::string& placement) override;
    bool IsVideoAvailable(const std::string& placement) override;
    bool IsVideoShowed() override { return isVideoShowed; }
    void ShowVideo(const std::string& placement) override;
    void ShowBanner() override;
    void HideBanner() override;

    // Also the IronSource provider's: the Audience Network's empty data-processing options.
    static void SendEmptyDataProcessingOptions();

    bool wasRewarded = false;
    bool isVideoShowed = false;
    bool isBannerCached = false;
    bool bannerShowed = false;
    bool isBannerCaching = false;
    bool consent = false;
    bool autoInterstitialCaching = false;
    bool isAdShow = false;
    bool whileCachingInterstitial = false;
    bool whileVideoCaching = false;
    std::string lastInterstitialPlacement;
    std::string lastRewardedPlacement;
    int videoFailCount = 0;
    int interstitialFailCoint = 0;
    std::string rewardedId;
    std::string interstitialId;
    std::string bannerId;
    engine::Ref<AdImpressionTracker> impressionTracker;

private:
    bool SdkInitialized() const;
    void SubscribeSdkCallbacks();
    void OnSdkInitializedEvent();
    void LoadInterstitial();
    void LoadVideo();
    void LoadBanner();
    void HideBannerInternal();
    void OnRewardedClosed();
    void OnBannerLoaded();
    void OnBannerFailed();
    void TrackImpression(const engine::Json& data, const std::string& network, const std::string& format,
                         const std::string& unitName, const std::string& currency, std::optional<double> revenue);
    void AtEndOfFrame(std::function<void()> fn);
    static engine::Routine EndOfFrameCall(engine::Ref<MoPubProvider> self, std::function<void()> fn);
    static engine::Routine LoadAdAfterFail(engine::Ref<MoPubProvider> self, bool isRewarded);

    bool _sdkInitialized = false;  // the SDK said so; asked once
};

}  // namespace Talvane::HyperCasual
