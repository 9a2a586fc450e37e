/*
 * Turns the IronSource SDK's callbacks into provider events and keeps the flags that stop
 * overlapping loads and shows. Initialize has to run first; until then the ready checks answer
 * false and the interstitial and banner calls do nothing. An interstitial goes round in a circle
 * of load, show and reload, while a rewarded video is only shown here and then handed to
 * VideoOutcome when it closes. For banners, bannerShowed records what the caller wants, and
 * isBannerCaching and isBannerCached record how far the load has come.
 */
#include "sdk/IronSourceProvider.h"

#include <cmath>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "platform/IronSourceSdk.h"
#include "sdk/AdImpressionTracker.h"
#include "sdk/AndroidUtils.h"
#include "sdk/MoPubProvider.h"
#include "sdk/QVSDK.h"
#include "sdk/VideoOutcome.h"
#include "sdk/WhitelistMechanism.h"

namespace Talvane::HyperCasual {

using platform::IronSourceSdk;

namespace {
void Log(const std::string& text) { engine::Console::Info(text); }

// The second argument is a set of single characters, not a substring: with "-_ " the text
// "my_ad-net" becomes "myadnet".
std::string Without(std::string text, const char* characters) {
    std::erase_if(text, [characters](char c) { return std::string_view(characters).find(c) != std::string_view::npos; });
    return text;
}
}  // namespace

std::string IronSourceProvider::CancelPercent(int started, int cancelled) {
    // This test also keeps zero out of the division below. The next one caps the share, so 5
    // cancelled of 3 started gives "100" and not 166.
    if (started < 1 || cancelled < 1) return "0";
    if (cancelled > started) return "100";
    // Worked out exactly and then kept as a float: 1 of 3 is 33.33333.
    return engine::FloatToString(static_cast<float>(static_cast<double>(cancelled) / started * 100.0));
}

std::vector<std::pair<std::string, std::string>> IronSourceProvider::SegmentCustoms() {
    std::vector<std::pair<std::string, std::string>> customs;
    std::string name = QVSDK::GetParameter("ironsource_segment_custom_property_name");
    std::string value = QVSDK::GetParameter("ironsource_segment_custom_property_value");
    // A custom property needs both halves; with only a name or only a value, no entry is added.
    if (!name.empty() && !value.empty()) customs.emplace_back(name, value);
    engine::Preferences& prefs = engine::Preferences::Current();
    customs.emplace_back("CancelPercent", CancelPercent(prefs.GetInt(VideoOutcome::ShowedVideoKey, 0),
                                                        prefs.GetInt(VideoOutcome::CanceledVideoKey, 0)));
    customs.emplace_back("RAMMemory", std::to_string(AndroidUtils::SystemMemorySizeMb()));
    std::string version = SdkVersion;
    // Turns "1.25.4" into "1dot25dot4". The search can resume at the same position because the
    // inserted text holds no dot, so the loop ends.
    for (size_t at = version.find('.'); at != std::string::npos; at = version.find('.', at)) version.replace(at, 1, "dot");
    customs.emplace_back("QVSDKVersion", version);
    if (prefs.HasKey("QVSDK_ad_source")) customs.emplace_back("AdSource", Without(prefs.GetString("QVSDK_ad_source"), "-_ "));
    bool facebook = false;
    // One installed package is enough. Without a WhitelistMechanism instance nothing can be looked
    // up and the entry is "FALSE", so that value does not prove that the apps are absent.
    if (WhitelistMechanism* apps = WhitelistMechanism::Instance())
        for (const char* package : {"com.facebook.orca", "com.facebook.mlite", "com.facebook.lite", "com.facebook.katana"})
            if (apps->HasApp(package)) {
                facebook = true;
                break;
            }
    customs.emplace_back("FbInstalled", facebook ? "TRUE" : "FALSE");
    return customs;
}

void IronSourceProvider::Initialize(const std::vector<std::string>& ids, bool autoInterstitialCaching) {
    Log("START Init IronSource");
    AdImpressionTracker& tracker =
        engine::Engine::Current().GetScenes().Create(AdImpressionTracker::ObjectName, &Owner()).AddComponent<AdImpressionTracker>();
    impressionTracker = engine::Ref<AdImpressionTracker>(&tracker);
    tracker.Initialize();
    // The segment, the callbacks and the consent are handed over before Init, so they are in place
    // when the SDK starts working and its first callbacks find a receiver.
    SetUserSegment();
    IronSourceSdk::SetClientSideCallbacks(true);
    SubscribeSdkCallbacks();
    isBannerVisible = false;
    bannerShowed = false;
    isBannerCaching = false;
    // SetConsent only stores the value; this call is what passes a choice made before
    // initialization on to the SDK.
    ChangeConsent(consent);
    // Just the first id is used, and an empty list is tolerated instead of being read out of
    // range.
    IronSourceSdk::Init(ids.empty() ? std::string() : ids[0]);
    _initialized = true;
    // Deferred, so the request event is raised after Initialize has returned and listeners added
    // directly after the call still hear it.
    if (autoInterstitialCaching) AtEndOfFrame([this] { LoadInterstitial(); });
    Log("END Init IronSource");
}

// Called from Initialize alone, so the segment is a snapshot: video counters that change later do
// not reach the SDK until Initialize runs again.
void IronSourceProvider::SetUserSegment() { IronSourceSdk::SetSegment({SegmentName, SegmentCustoms()}); }

void IronSourceProvider::ChangeConsent(bool hasConsent) {
    if (hasConsent) MoPubProvider::SendEmptyDataProcessingOptions();
    consent = hasConsent;
    IronSourceSdk::SetConsent(hasConsent);
    // The flag is the inverse of the consent: true is sent as "false".
    IronSourceSdk::SetMetaData("do_not_sell", hasConsent ? "false" : "true");
}

void IronSourceProvider::AtEndOfFrame(std::function<void()> fn) {
    StartRoutine(EndOfFrameCall(engine::Ref<IronSourceProvider>(this), std::move(fn)));
}

// Both parameters are taken by value, so the coroutine owns them while it waits. The function is
// dropped if the component has gone by then, which is why callers may capture a raw this or a
// reference to the provider.
engine::Routine IronSourceProvider::EndOfFrameCall(engine::Ref<IronSourceProvider> self, std::function<void()> fn) {
    co_await engine::EndOfFrame();
    if (self.Get()) fn();
}

void IronSourceProvider::SubscribeSdkCallbacks() {
    engine::Ref<IronSourceProvider> self(this);
    // Wraps a handler so that it gets the live provider as its first argument and is skipped once
    // the component is gone. The handlers below therefore need no captures and no checks of their
    // own.
    auto on = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (IronSourceProvider* p = self.Get()) fn(*p, args...);
        };
    };
    IronSourceSdk::Callbacks c;
    c.onImpressionSuccess = on([](IronSourceProvider& p, const IronSourceSdk::ImpressionData& d) {
        if (QVSDK::GetParameter("QVSDK_DISABLE_SENDING_IMPRESSION_DATA_IS") != "TRUE")
            if (AdImpressionTracker* tracker = p.impressionTracker.Get()) tracker->TrackImpression(d.allData, AdMediationName, d.revenue);
        // Missing, infinite or NaN revenue goes into the event as 0, while the tracker above gets
        // the value as the SDK reported it.
        double value = d.revenue && std::isfinite(*d.revenue) ? *d.revenue : 0.0;
        QVSDK::SendEvent("ad_impression", {{"ad_platform", std::string("ironSource")},
                                           {"ad_source", d.adNetwork},
                                           {"ad_format", d.adUnit},
                                           {"ad_unit_name", d.instanceName},
                                           {"currency", std::string("USD")},
                                           {"value", value}});
    });
    c.onRewardedVideoAdOpened = on([](IronSourceProvider& p) {
        Log("IronSourceProvider :: RewardedVideoAdOpenedEvent");
        p.VideoDisplayEvent.Raise(p.lastRewardedPlacement);
    });
    c.onRewardedVideoAdRewarded = on([](IronSourceProvider& p, const std::string& placement) {
        Log("IronSourceProvider :: RewardedVideoAdRewardedEvent :: " + placement);
        // A reward only sets the flag; no event is raised until the video has closed.
        p.wasRewarded = true;
    });
    c.onRewardedVideoAdClosed = on([](IronSourceProvider& p) {
        Log("IronSourceProvider :: RewardedVideoAdClosedEvent");
        p.isVideoShowed = false;
        // Settle gets a pointer to the flag and not its present value, so it can still see a
        // reward that is reported after the close.
        p.StartRoutine(VideoOutcome::Settle(engine::Ref<engine::Component>(&p), &p, &p.wasRewarded));
    });
    c.onRewardedVideoAvailabilityChanged = on([](IronSourceProvider& p, bool available) {
        Log(std::string("IronSourceProvider :: VideoAvailabilityChangedEvent :: ") + (available ? "True" : "False"));
        if (available) p.VideoCachedSuccessfulEvent.Raise();
        else p.VideoCachedFailEvent.Raise();
    });
    c.onRewardedVideoAdStarted = on([](IronSourceProvider&) { Log("IronSourceProvider :: VideoStartEvent"); });
    c.onRewardedVideoAdEnded = on([](IronSourceProvider&) { Log("IronSourceProvider :: VideoEndEvent"); });
    c.onRewardedVideoAdShowFailed = on([](IronSourceProvider& p, const IronSourceSdk::Error&) {
        Log("IronSourceProvider :: VideoFailEvent");
        p.isVideoShowed = false;
        p.AtEndOfFrame([&p] { p.VideoFailEvent.Raise(p.lastRewardedPlacement); });
        // Takes back the 1 that ShowVideo added, so a video that failed to show does not count as
        // started in CancelPercent.
        VideoOutcome::AddToCounter(VideoOutcome::ShowedVideoKey, -1);
    });
    c.onInterstitialAdReady = on([](IronSourceProvider& p) {
        // Cleared before the event, so a listener that asks for another load from inside it is not
        // turned away as already loading.
        p.whileCachingInterstitial = false;
        p.InterstitialCachedSuccessfulEvent.Raise();
    });
    c.onInterstitialAdLoadFailed = on([](IronSourceProvider& p, const IronSourceSdk::Error&) {
        p.whileCachingInterstitial = false;
        p.InterstitialCachedFailEvent.Raise();
    });
    c.onInterstitialAdOpened = on([](IronSourceProvider& p) { p.InterstitialDisplayEvent.Raise(p.lastInterstitialPlacement); });
    c.onInterstitialAdShowSucceeded = on([](IronSourceProvider&) { Log("IronSourceProvider :: OnInterstitialAdShowSucceeded"); });
    c.onInterstitialAdClicked = on([](IronSourceProvider& p) {
        Log("IronSourceProvider :: OnInterstitialAdClicked");
        p.InterstitialClickedEvent.Raise();
    });
    c.onInterstitialAdClosed = on([](IronSourceProvider& p) {
        Log("IronSourceProvider :: OnInterstitialAdClosed");
        // A close with no show in progress is ignored. Otherwise the flag falls before the event,
        // so a listener may show again from its handler, and the next load is requested last.
        if (!p.isAdShow) return;
        p.isAdShow = false;
        p.EndOfAdEvent.Raise();
        p.LoadInterstitial();
    });
    c.onInterstitialAdShowFailed = on([](IronSourceProvider& p, const IronSourceSdk::Error&) {
        p.AdFailEvent.Raise();
        p.isAdShow = false;
        p.LoadInterstitial();
    });
    c.onBannerAdLoaded = on([](IronSourceProvider& p) {
        p.BannerShowEvent.Raise();
        p.isBannerCaching = false;
        p.isBannerCached = true;
        p.isBannerVisible = true;
        if (p.bannerShowed) {
            p.BannerShowEvent.Raise();
        } else {
            // No longer wanted: a banner hidden while it loaded stays hidden.
            p.isBannerVisible = false;
            IronSourceSdk::HideBanner();
        }
    });
    c.onBannerAdLoadFailed = on([](IronSourceProvider& p, const IronSourceSdk::Error&) {
        IronSourceSdk::DestroyBanner();
        p.isBannerCaching = false;
        p.isBannerVisible = false;
        p.BannerIsNotShownEvent.Raise();
        // The banner is requested again only while it is still wanted. Hiding it during the load
        // clears bannerShowed and so ends the retries.
        if (p.bannerShowed) p.AtEndOfFrame([&p] { p.LoadBanner(); });
    });
    c.onBannerAdClicked = on([](IronSourceProvider& p) { p.ClickOnBannerEvent.Raise(AdMediationName); });
    c.onSegmentReceived = on([](IronSourceProvider&, const std::string& name) {
        Log("IronSourceProvider :: onSegmentReceivedEvent :: " + name);
    });
    IronSourceSdk::SetCallbacks(std::move(c));
}

// ---- interstitial

void IronSourceProvider::LoadInterstitial() {
    if (whileCachingInterstitial) return;
    Log("IronSourceProvider :: LoadInterstitial");
    GetInterstitialRequestEvent.Raise();
    // Set before the SDK call, so that a result delivered during that call clears the flag and is
    // not overwritten afterwards.
    whileCachingInterstitial = true;
    IronSourceSdk::LoadInterstitial();
}

bool IronSourceProvider::IsInterstitialReady(const std::string& placement) {
    // The cap is tested before the load below, so asking about a capped placement does not start a
    // request.
    if (!_initialized || IronSourceSdk::IsInterstitialPlacementCapped(placement)) return false;
    if (IronSourceSdk::IsInterstitialReady()) return true;
    LoadInterstitial();
    return false;
}

void IronSourceProvider::StartCachingInterstitial() {
    if (_initialized && !IronSourceSdk::IsInterstitialReady()) LoadInterstitial();
}

void IronSourceProvider::ShowAdWithLocation(const std::string& placement) {
    // A second show while one is running is dropped without an event.
    if (!_initialized || isAdShow) return;
    if (!IronSourceSdk::IsInterstitialPlacementCapped(placement) && IronSourceSdk::IsInterstitialReady()) {
        isAdShow = true;
        IronSourceSdk::ShowInterstitial(placement);
    } else if (!whileCachingInterstitial) {
        LoadInterstitial();
        isAdShow = false;
    }
}

// ---- rewarded video

bool IronSourceProvider::IsVideoAvailable(const std::string& placement) {
    return _initialized && IronSourceSdk::IsRewardedVideoAvailable() && !IronSourceSdk::IsRewardedVideoPlacementCapped(placement);
}

void IronSourceProvider::ShowVideo(const std::string& placement) {
    Log("IronSourceProvider :: ShowVideoForCoin :: " + placement);
    // Stored even if no video is available, and before the show, because the display and failure
    // callbacks report it.
    lastRewardedPlacement = placement;
    if (IsVideoAvailable(placement)) {
        isVideoShowed = true;
        // Reset before the show, so a reward from the previous video cannot count for this one.
        wasRewarded = false;
        VideoOutcome::AddToCounter(VideoOutcome::ShowedVideoKey, 1);
        IronSourceSdk::ShowRewardedVideo(placement);
        Log("IronSourceProvider :: showRewardedVideo OK");
    } else {
        Log("IronSourceProvider :: showRewardedVideo FAIL");
        // The placement is captured as a copy, so another ShowVideo in the same frame does not
        // change what this failure reports.
        AtEndOfFrame([this, placement] { VideoFailEvent.Raise(placement); });
    }
}

// ---- banner

void IronSourceProvider::ShowBanner() {
    if (!_initialized || isBannerCaching) return;
    bannerShowed = true;
    // A cached banner is displayed straight away. Otherwise the loaded callback finishes the job,
    // going by bannerShowed.
    if (isBannerCached) {
        isBannerVisible = true;
        BannerShowEvent.Raise();
        IronSourceSdk::DisplayBanner();
    } else {
        LoadBanner();
    }
}

void IronSourceProvider::LoadBanner() {
    isBannerCached = false;
    isBannerCaching = true;
    IronSourceSdk::LoadBanner("BANNER", "BOTTOM");
}

void IronSourceProvider::HideBanner() {
    if (!_initialized) return;
    // A banner that is still loading cannot be hidden yet, so only the wish is withdrawn; the
    // loaded callback then hides it.
    if (isBannerCaching) {
        bannerShowed = false;
        return;
    }
    if (!isBannerCached) return;
    isBannerVisible = false;
    IronSourceSdk::HideBanner();
    // None of the SDK callbacks set above reports a hide, so the event is raised here, after the
    // caller has returned.
    AtEndOfFrame([this] {
        Log("IronSourceProvider OnBannerHide");
        BannerHideEvent.Raise();
    });
}

void IronSourceProvider::OnAppPause(bool paused) {
    if (_initialized) IronSourceSdk::OnApplicationPause(paused);
}

}  // namespace Talvane::HyperCasual
