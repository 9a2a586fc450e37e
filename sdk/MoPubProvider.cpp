/*
 * Runs the MoPub SDK with one ad unit per format and translates its callbacks into provider
 * events. Initialize only starts the SDK; the loads and shows are held back until
 * OnSdkInitializedEvent has set _sdkInitialized. Each format has its own loading flag, raised by
 * the request and lowered by the result, so requests for one format do not overlap. Rewarded
 * videos and interstitials that fail to load are retried after a growing wait, while a banner is
 * tried again at the end of the frame.
 */
#include "sdk/MoPubProvider.h"

#include <cmath>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "platform/AttributionSdk.h"
#include "platform/MoPubSdk.h"
#include "platform/NativeBridge.h"
#include "sdk/AdImpressionTracker.h"
#include "sdk/MoPubConfigurator.h"
#include "sdk/QVSDK.h"
#include "sdk/VideoOutcome.h"

namespace Talvane::HyperCasual {

using platform::MoPubSdk;

// Static, because IronSourceProvider sends the same options without having an instance of this
// class.
void MoPubProvider::SendEmptyDataProcessingOptions() {
    platform::NativeBridge::CallStatic(AudienceNetworkSettings, "setDataProcessingOptions",
                                       {std::vector<std::string>{}, int32_t{0}, int32_t{0}});
}

void MoPubProvider::Initialize(const std::vector<std::string>& ids, bool autoCaching) {
    engine::Console::Info("START Init MoPub");
    AdImpressionTracker& tracker =
        engine::Engine::Current().GetScenes().Create(AdImpressionTracker::ObjectName, &Owner()).AddComponent<AdImpressionTracker>();
    impressionTracker = engine::Ref<AdImpressionTracker>(&tracker);
    tracker.Initialize();
    // The ids go by position: rewarded, interstitial, banner. A shorter list leaves the rest
    // empty, so a single id sets only the rewarded unit.
    rewardedId = ids.size() > 0 ? ids[0] : std::string();
    interstitialId = ids.size() > 1 ? ids[1] : std::string();
    bannerId = ids.size() > 2 ? ids[2] : std::string();
    autoInterstitialCaching = autoCaching;
    // Registered before InitializeSdk, so the event that reports the end of initialization cannot
    // be missed; without it no ad would ever be loaded.
    SubscribeSdkCallbacks();
    if (consent) SendEmptyDataProcessingOptions();
    platform::AttributionSdk::StartAdRevenue(AdMediationName);
    MoPubSdk::LoadBannerPluginsForAdUnits({bannerId});
    MoPubSdk::LoadInterstitialPluginsForAdUnits({interstitialId});
    MoPubSdk::LoadRewardedVideoPluginsForAdUnits({rewardedId});
    MoPubSdk::InitializeSdk(MoPubConfigurator::GetConfiguration(rewardedId));
    engine::Console::Info("END Init MoPub");
}

bool MoPubProvider::SdkInitialized() const { return _sdkInitialized; }

void MoPubProvider::SubscribeSdkCallbacks() {
    engine::Ref<MoPubProvider> self(this);
    // The wrapper resolves the provider for each callback and swallows the call if the component
    // no longer exists. Most handlers ignore the ad unit id they are given, as there is one unit
    // per format.
    auto on = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (MoPubProvider* p = self.Get()) fn(*p, args...);
        };
    };
    MoPubSdk::Callbacks c;
    c.OnSdkInitializedEvent = on([](MoPubProvider& p, const std::string&) { p.OnSdkInitializedEvent(); });
    c.OnImpressionTrackedEvent = on([](MoPubProvider& p, const std::string&, const MoPubSdk::ImpressionData& d) {
        p.TrackImpression(d.json, d.networkName, d.adUnitFormat, d.adUnitName, d.currency, d.publisherRevenue);
    });
    c.OnRewardedVideoShownEvent = on([](MoPubProvider& p, const std::string&) { p.VideoDisplayEvent.Raise(p.lastRewardedPlacement); });
    c.OnRewardedVideoReceivedRewardEvent = on([](MoPubProvider& p, const std::string&, const std::string&, float) { p.wasRewarded = true; });
    c.OnRewardedVideoClosedEvent = on([](MoPubProvider& p, const std::string&) { p.OnRewardedClosed(); });
    c.OnRewardedVideoExpiredEvent = on([](MoPubProvider& p, const std::string&) { p.LoadVideo(); });
    c.OnRewardedVideoLoadedEvent = on([](MoPubProvider& p, const std::string&) {
        // A success resets the count, so the next failure is retried without a wait.
        p.videoFailCount = 0;
        p.whileVideoCaching = false;
        p.VideoCachedSuccessfulEvent.Raise();
    });
    c.OnRewardedVideoFailedEvent = on([](MoPubProvider& p, const std::string&, const std::string&) {
        p.whileVideoCaching = false;
        p.VideoCachedFailEvent.Raise();
        p.StartRoutine(LoadAdAfterFail(engine::Ref<MoPubProvider>(&p), true));
    });
    c.OnRewardedVideoFailedToPlayEvent = on([](MoPubProvider& p, const std::string&, const std::string&) {
        p.isVideoShowed = false;
        p.AtEndOfFrame([&p] { p.VideoFailEvent.Raise(p.lastRewardedPlacement); });
        // Undoes the count made in ShowVideo, since this video was never played.
        VideoOutcome::AddToCounter(VideoOutcome::ShowedVideoKey, -1);
    });
    c.OnInterstitialLoadedEvent = on([](MoPubProvider& p, const std::string&) {
        p.interstitialFailCoint = 0;
        p.whileCachingInterstitial = false;
        p.InterstitialCachedSuccessfulEvent.Raise();
    });
    c.OnInterstitialDismissedEvent = on([](MoPubProvider& p, const std::string&) {
        // With a show in progress this is the normal end of an ad. Without one it is handled as a
        // load that came to nothing: the loading flag is released and the cache failure reported.
        if (p.isAdShow) {
            p.isAdShow = false;
            p.EndOfAdEvent.Raise();
            p.LoadInterstitial();
        } else {
            p.whileCachingInterstitial = false;
            p.InterstitialCachedFailEvent.Raise();
        }
    });
    c.OnInterstitialShownEvent = on([](MoPubProvider& p, const std::string&) { p.InterstitialDisplayEvent.Raise(p.lastInterstitialPlacement); });
    c.OnInterstitialClickedEvent = on([](MoPubProvider& p, const std::string&) { p.InterstitialClickedEvent.Raise(); });
    c.OnInterstitialFailedEvent = on([](MoPubProvider& p, const std::string&, const std::string&) {
        // The same callback reports failed shows and failed loads, and isAdShow tells them apart.
        // After a failed show the next ad is requested at once; after a failed load the request
        // goes through the waiting retry.
        if (p.isAdShow) {
            p.isAdShow = false;
            p.AdFailEvent.Raise();
            p.LoadInterstitial();
        } else {
            p.whileCachingInterstitial = false;
            p.InterstitialCachedFailEvent.Raise();
            p.StartRoutine(LoadAdAfterFail(engine::Ref<MoPubProvider>(&p), false));
        }
    });
    c.OnInterstitialExpiredEvent = on([](MoPubProvider& p, const std::string&) { p.LoadInterstitial(); });
    c.OnAdLoadedEvent = on([](MoPubProvider& p, const std::string&, float) { p.OnBannerLoaded(); });
    c.OnAdFailedEvent = on([](MoPubProvider& p, const std::string&, const std::string&) { p.OnBannerFailed(); });
    c.OnAdClickedEvent = on([](MoPubProvider& p, const std::string&) { p.ClickOnBannerEvent.Raise(AdMediationName); });
    MoPubSdk::SetCallbacks(std::move(c));
}

void MoPubProvider::OnSdkInitializedEvent() {
    // Has to come before the loads below, which return at once while this flag is false.
    _sdkInitialized = MoPubSdk::IsSdkInitialized();
    // The choice is held in consent until now, and either answer is passed on explicitly.
    if (consent) MoPubSdk::GrantConsent();
    else MoPubSdk::RevokeConsent();
    if (autoInterstitialCaching) AtEndOfFrame([this] { LoadInterstitial(); });
    LoadVideo();
}

void MoPubProvider::AtEndOfFrame(std::function<void()> fn) {
    StartRoutine(EndOfFrameCall(engine::Ref<MoPubProvider>(this), std::move(fn)));
}

engine::Routine MoPubProvider::EndOfFrameCall(engine::Ref<MoPubProvider> self, std::function<void()> fn) {
    co_await engine::EndOfFrame();
    // This check covers the raw pointers captured by the callers' functions, which may be used
    // only while the component lives.
    if (self.Get()) fn();
}

// ---- interstitial

void MoPubProvider::LoadInterstitial() {
    if (!SdkInitialized() || whileCachingInterstitial) return;
    GetInterstitialRequestEvent.Raise();
    // Released by the loaded and failed callbacks. Until then further requests are ignored, so
    // readiness can be polled without piling up loads.
    whileCachingInterstitial = true;
    MoPubSdk::RequestInterstitialAd(interstitialId, "");
}

bool MoPubProvider::IsInterstitialReady(const std::string&) {
    if (!SdkInitialized()) return false;
    if (MoPubSdk::IsInterstitialReady(interstitialId)) return true;
    LoadInterstitial();
    return false;
}

void MoPubProvider::StartCachingInterstitial() {
    if (SdkInitialized() && !MoPubSdk::IsInterstitialReady(interstitialId)) LoadInterstitial();
}

void MoPubProvider::ShowAdWithLocation(const std::string& placement) {
    if (!SdkInitialized() || isAdShow) return;
    if (MoPubSdk::IsInterstitialReady(interstitialId)) {
        isAdShow = true;
        // Stored only when the show goes ahead, so a refused request does not change the placement
        // reported for an ad already on screen.
        lastInterstitialPlacement = placement;
        MoPubSdk::ShowInterstitialAd(interstitialId);
    } else {
        // Only a load is started and no failure event is raised, so callers should check readiness
        // beforehand.
        LoadInterstitial();
    }
}

// ---- rewarded video

void MoPubProvider::LoadVideo() {
    if (!SdkInitialized() || whileVideoCaching) return;
    whileVideoCaching = true;
    MoPubSdk::RequestRewardedVideo(rewardedId, {}, "", "", 99999, 99999, "");
}

bool MoPubProvider::IsVideoAvailable(const std::string&) {
    if (!SdkInitialized()) return false;
    if (MoPubSdk::HasRewardedVideo(rewardedId)) return true;
    // Asking for an unavailable video also starts loading one, so a later check may succeed.
    LoadVideo();
    return false;
}

void MoPubProvider::ShowVideo(const std::string& placement) {
    if (!SdkInitialized()) return;
    lastRewardedPlacement = placement;
    if (!MoPubSdk::HasRewardedVideo(rewardedId)) {
        // The failure is raised after the call has returned and carries its own copy of the
        // placement.
        AtEndOfFrame([this, placement] { VideoFailEvent.Raise(placement); });
        return;
    }
    isVideoShowed = true;
    GetVideoRequestEvent.Raise();
    wasRewarded = false;
    VideoOutcome::AddToCounter(VideoOutcome::ShowedVideoKey, 1);
    MoPubSdk::ShowRewardedVideo(rewardedId, "");
}

void MoPubProvider::OnRewardedClosed() {
    isVideoShowed = false;
    // The next video can be requested right after settling has started, because loading does not
    // touch wasRewarded; only ShowVideo resets it.
    AtEndOfFrame([this] {
        StartRoutine(VideoOutcome::Settle(engine::Ref<engine::Component>(this), this, &wasRewarded));
        LoadVideo();
    });
}

engine::Routine MoPubProvider::LoadAdAfterFail(engine::Ref<MoPubProvider> self, bool isRewarded) {
    // The wait is 2 seconds times the retries made since the last success: 0 after the first
    // failure, then 2, 4, 6 and so on. The count is read before the wait, so the caller must pass
    // a live provider.
    int count = isRewarded ? self->videoFailCount : self->interstitialFailCoint;
    co_await engine::WaitRealSeconds(2.0 * count);
    // Resolved again because the component may have been destroyed during the wait. If another
    // load began in the meantime, the loading flag makes the request below do nothing.
    MoPubProvider* p = self.Get();
    if (!p) co_return;
    if (isRewarded) {
        ++p->videoFailCount;
        p->LoadVideo();
    } else {
        ++p->interstitialFailCoint;
        p->LoadInterstitial();
    }
}

// ---- banner

void MoPubProvider::ShowBanner() {
    if (!SdkInitialized() || isBannerCaching) return;
    bannerShowed = true;
    // Without a cached banner the wish is only noted, and OnBannerLoaded acts on it when the load
    // is done.
    if (!isBannerCached) {
        LoadBanner();
        return;
    }
    BannerShowEvent.Raise();
    MoPubSdk::ShowBanner(bannerId, true);
}

void MoPubProvider::LoadBanner() {
    if (!SdkInitialized()) return;
    isBannerCached = false;
    isBannerCaching = true;
    MoPubSdk::RequestBanner(bannerId, "BottomCenter", 320, 50, "", "");
}

void MoPubProvider::OnBannerLoaded() {
    BannerShowEvent.Raise();
    isBannerCaching = false;
    isBannerCached = true;
    // HideBanner was called during the load, so the banner is hidden as soon as it arrives.
    if (!bannerShowed) HideBannerInternal();
    else BannerShowEvent.Raise();
}

void MoPubProvider::OnBannerFailed() {
    MoPubSdk::DestroyBanner(bannerId);
    isBannerCaching = false;
    isBannerCached = false;
    BannerIsNotShownEvent.Raise();
    // Tried again only if the banner is still wanted, and outside the SDK's callback.
    if (bannerShowed) AtEndOfFrame([this] { LoadBanner(); });
}

// Shared by a direct hide and by a banner that arrives unwanted, so both end with the same hide
// event one step later.
void MoPubProvider::HideBannerInternal() {
    if (!SdkInitialized()) return;
    MoPubSdk::ShowBanner(bannerId, false);
    AtEndOfFrame([this] { BannerHideEvent.Raise(); });
}

void MoPubProvider::HideBanner() {
    if (!SdkInitialized()) return;
    // There is nothing to hide yet; clearing the wish leaves the work to OnBannerLoaded and also
    // stops retries after a failure.
    if (isBannerCaching) {
        bannerShowed = false;
        return;
    }
    if (isBannerCached) HideBannerInternal();
}

// ---- impressions

void MoPubProvider::TrackImpression(const engine::Json& data, const std::string& network, const std::string& format,
                                    const std::string& unitName, const std::string& currency,
                                    std::optional<double> revenue) {
    // The tracker may already be gone; the event below is sent either way. Only the event replaces
    // missing or non-finite revenue with 0.
    if (AdImpressionTracker* tracker = impressionTracker.Get()) tracker->TrackImpression(data, AdMediationName, revenue);
    double value = revenue && std::isfinite(*revenue) ? *revenue : 0.0;
    QVSDK::SendEvent("ad_impression", {{"ad_platform", std::string(AdMediationName)},
                                       {"ad_source", network},
                                       {"ad_format", format},
                                       {"ad_unit_name", unitName},
                                       {"currency", currency},
                                       {"value", value}});
}

}  // namespace Talvane::HyperCasual
