#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "sdk/IAdsProvider.h"


namespace Talvane::HyperCasual {

class AdImpressionTracker;

// The mediation provider over the IronSource SDK, which works by placement and keeps videos
// loaded by itself: capped placements answer not ready, an interstitial that fails to load is
// left to the next request, a closed video is settled one second later, the user segment
// (custom property, cancel rate, memory, SDK version, media source, social apps installed) and
// the consent with "do_not_sell" go to the SDK, impressions are uploaded unless
// "QVSDK_DISABLE_SENDING_IMPRESSION_DATA_IS" is exactly "TRUE" and always sent as
// "ad_impression", and the app's pause and resume are passed on. Main thread.
class IronSourceProvider : public engine::Component, public IAdsProvider {
public:
    ENGINE_COMPONENT(IronSourceProvider)
    static constexpr const char* ObjectName = "IronSourceProvider";
    static constexpr const char* AdMediationName = "IronSource";
    static constexpr const char* SdkVersion = "1.25.4";
    static constexpr const char* SegmentName = "QVSDK";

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
    void ChangeConsent(bool hasConsent);

    // The segment's custom entries, in order.
    static std::vector<std::pair<std::string, std::string>> SegmentCustoms();
    // "0", "100" or the cancelled share of the started videos in percent.
    static std::string CancelPercent(int started, int cancelled);

    bool wasRewarded = false;
    bool isVideoShowed = false;
    bool isBannerVisible = false;
    bool isBannerCached = false;
    bool bannerShowed = false;
    bool isBannerCaching = false;
    bool consent = false;
    bool isAdShow = false;
    bool whileCachingInterstitial = false;
    std::string lastInterstitialPlacement;
    std::string lastRewardedPlacement;
    engine::Ref<AdImpressionTracker> impressionTracker;

protected:
    void OnAppPause(bool paused) override;

private:
    void SubscribeSdkCallbacks();
    void SetUserSegment();
    void LoadInterstitial();
    void LoadBanner();
    void AtEndOfFrame(std::function<void()> fn);
    static engine::Routine EndOfFrameCall(engine::Ref<IronSourceProvider> self, std::function<void()> fn);

    bool _initialized = false;
};

}  // namespace Talvane::HyperCasual
