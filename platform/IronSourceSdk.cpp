/*
 * Maps the mediation SDK's calls onto the simulated AdNetwork and turns its events into the app's
 * callbacks. Per-engine state holds the callbacks and what was asked for before initialisation;
 * the listener attached by SetCallbacks and Init works on it. Init starts the network, and the
 * initialized event then loads the first rewarded video and sends the waiting interstitial and
 * banner loads. From there the listener reloads rewarded videos by itself after a close, an expiry
 * or a failure, while interstitials and banners load only on request. Several calls do nothing but
 * leave a journal entry.
 */
#include "platform/IronSourceSdk.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/Scheduler.h"
#include "platform/AdNetwork.h"
#include "platform/DeviceProfile.h"
#include "platform/EngineScoped.h"
#include "platform/Journal.h"

namespace platform {

namespace {
constexpr const char* Target = IronSourceSdk::Target;
constexpr double MaxRetrySeconds = 64;

// rewardedAvailable is the last value reported to the app, not a live query. initStarted is set by
// the first Init, initialized only by the network's event.
struct SdkState {
    IronSourceSdk::Callbacks callbacks;
    bool initStarted = false;
    bool initialized = false;
    bool hasKey = false;
    bool rewardedAvailable = false;
    int rewardedFailures = 0;
    bool interstitialWaiting = false;  // asked for before initialisation
    bool bannerWaiting = false;
    std::string segmentName;
};

std::shared_ptr<SdkState> State() {
    static EngineScoped<SdkState> states([] { return std::make_shared<SdkState>(); });
    return states.Get();
}

// What the network is asked for: the format's default placement, or nothing without a key.
std::string Unit(const SdkState& s, AdFormat format) {
    if (!s.hasKey) return {};
    switch (format) {
        case AdFormat::Interstitial: return "DefaultInterstitial";
        case AdFormat::Rewarded: return "DefaultRewardedVideo";
        case AdFormat::Banner: return "DefaultBanner";
    }
    return {};
}

// Reports only changes: a load that fails while nothing was available calls nothing, so the app is
// not told false twice in a row.
void SetAvailable(SdkState& s, bool available) {
    if (s.rewardedAvailable == available) return;
    s.rewardedAvailable = available;
    if (s.callbacks.onRewardedVideoAvailabilityChanged) s.callbacks.onRewardedVideoAvailabilityChanged(available);
}

// Takes no arguments and looks up the state and the network again, so it can be handed to the
// scheduler and run later without holding either. Does nothing before initialisation.
void LoadRewarded() {
    auto s = State();
    auto network = AdNetwork::Current();
    if (s && network && s->initialized) network->Load(Target, AdFormat::Rewarded, Unit(*s, AdFormat::Rewarded));
}

void RetryRewardedLater(SdkState& s) {
    // Waits 1, 2, 4, 8, 16, 32 and then 64 seconds for each further failure; capping the exponent
    // at 6 also keeps the shift from overflowing. A successful load sets the count back to 0.
    double seconds = std::min(MaxRetrySeconds, static_cast<double>(1 << std::min(s.rewardedFailures, 6)));
    ++s.rewardedFailures;
    // Without an engine there is no scheduler, so no retry is planned.
    if (engine::Engine::HasCurrent()) engine::Engine::Current().GetScheduler().After(seconds, LoadRewarded, true);
}

IronSourceSdk::ImpressionData Impression(const engine::Json& json) {
    IronSourceSdk::ImpressionData data;
    // A missing key gives an empty string instead of an access to an absent member.
    auto text = [&](const char* key) { return json.contains(key) ? engine::TextForm(json[key]) : std::string(); };
    data.auctionId = text("auctionId");
    data.adUnit = text("adUnit");
    data.adNetwork = text("adNetwork");
    data.instanceName = text("instanceName");
    data.instanceId = text("instanceId");
    data.placement = text("placement");
    data.country = text("country");
    data.precision = text("precision");
    // Only a JSON number is taken; a missing or textual revenue leaves the field's default.
    if (json.contains("revenue") && json["revenue"].is_number()) data.revenue = json["revenue"].get<double>();
    data.allData = json;
    return data;
}

void Listen() {
    auto network = AdNetwork::Current();
    if (!network) return;
    // Weak, so that handlers firing after the engine's state is gone return without touching it.
    // They read the callbacks at event time, so a later SetCallbacks takes effect for them too.
    std::weak_ptr<SdkState> weak = State();
    AdNetworkListener l;
    l.initialized = [weak] {
        auto s = weak.lock();
        if (!s) return;
        // Set first, because LoadRewarded refuses to load until it is true.
        s->initialized = true;
        LoadRewarded();
        auto net = AdNetwork::Current();
        if (s->interstitialWaiting && net) net->Load(Target, AdFormat::Interstitial, Unit(*s, AdFormat::Interstitial));
        if (s->bannerWaiting && net) net->LoadBanner(Target, Unit(*s, AdFormat::Banner), true);
        s->interstitialWaiting = s->bannerWaiting = false;
        // A segment set before initialisation is confirmed here; one with an empty name is not.
        if (!s->segmentName.empty() && s->callbacks.onSegmentReceived) s->callbacks.onSegmentReceived(s->segmentName);
    };
    l.loaded = [weak](AdFormat format, const std::string&) {
        auto s = weak.lock();
        if (!s) return;
        if (format == AdFormat::Rewarded) {
            // The next failure starts the back-off at 1 second again.
            s->rewardedFailures = 0;
            SetAvailable(*s, true);
        } else if (format == AdFormat::Interstitial && s->callbacks.onInterstitialAdReady) {
            s->callbacks.onInterstitialAdReady();
        } else if (format == AdFormat::Banner && s->callbacks.onBannerAdLoaded) {
            s->callbacks.onBannerAdLoaded();
        }
    };
    l.loadFailed = [weak](AdFormat format, const std::string&, int32_t code, const std::string& message) {
        auto s = weak.lock();
        if (!s) return;
        IronSourceSdk::Error error{code, message};
        if (format == AdFormat::Rewarded) {
            SetAvailable(*s, false);
            // Only rewarded videos retry by themselves; the other formats just report the error.
            RetryRewardedLater(*s);
        } else if (format == AdFormat::Interstitial && s->callbacks.onInterstitialAdLoadFailed) {
            s->callbacks.onInterstitialAdLoadFailed(error);
        } else if (format == AdFormat::Banner && s->callbacks.onBannerAdLoadFailed) {
            s->callbacks.onBannerAdLoadFailed(error);
        }
    };
    l.expired = [weak](AdFormat format, const std::string&) {
        auto s = weak.lock();
        // Only rewarded videos are replaced on expiry, at once and without a back-off step.
        if (!s || format != AdFormat::Rewarded) return;
        SetAvailable(*s, false);
        LoadRewarded();
    };
    l.shown = [weak](AdFormat format, const std::string&) {
        auto s = weak.lock();
        if (!s) return;
        auto& c = s->callbacks;
        if (format == AdFormat::Rewarded) {
            if (c.onRewardedVideoAdOpened) c.onRewardedVideoAdOpened();
            if (c.onRewardedVideoAdStarted) c.onRewardedVideoAdStarted();
            // The shown video is used up, so availability drops; the next one is requested when it
            // closes.
            SetAvailable(*s, false);
        } else if (format == AdFormat::Interstitial) {
            if (c.onInterstitialAdOpened) c.onInterstitialAdOpened();
            if (c.onInterstitialAdShowSucceeded) c.onInterstitialAdShowSucceeded();
        }
    };
    l.showFailed = [weak](AdFormat format, const std::string&, int32_t code, const std::string& message) {
        auto s = weak.lock();
        if (!s) return;
        IronSourceSdk::Error error{code, message};
        if (format == AdFormat::Rewarded) {
            // The error is reported before the availability change, and a new video is then
            // requested without delay.
            if (s->callbacks.onRewardedVideoAdShowFailed) s->callbacks.onRewardedVideoAdShowFailed(error);
            SetAvailable(*s, false);
            LoadRewarded();
        } else if (format == AdFormat::Interstitial && s->callbacks.onInterstitialAdShowFailed) {
            s->callbacks.onInterstitialAdShowFailed(error);
        }
    };
    l.clicked = [weak](AdFormat format, const std::string& unit) {
        auto s = weak.lock();
        if (!s) return;
        auto& c = s->callbacks;
        if (format == AdFormat::Rewarded && c.onRewardedVideoAdClicked) c.onRewardedVideoAdClicked(unit);
        if (format == AdFormat::Interstitial && c.onInterstitialAdClicked) c.onInterstitialAdClicked();
        if (format == AdFormat::Banner && c.onBannerAdClicked) c.onBannerAdClicked();
    };
    l.videoEnded = [weak](const std::string&) {
        auto s = weak.lock();
        if (s && s->callbacks.onRewardedVideoAdEnded) s->callbacks.onRewardedVideoAdEnded();
    };
    l.rewarded = [weak](const std::string& placement) {
        auto s = weak.lock();
        if (s && s->callbacks.onRewardedVideoAdRewarded) s->callbacks.onRewardedVideoAdRewarded(placement);
    };
    // The reward flag is ignored, as the reward arrives through the rewarded event. A rewarded
    // close is reported first, then the next video is requested.
    l.closed = [weak](AdFormat format, const std::string&, bool) {
        auto s = weak.lock();
        if (!s) return;
        if (format == AdFormat::Rewarded) {
            if (s->callbacks.onRewardedVideoAdClosed) s->callbacks.onRewardedVideoAdClosed();
            LoadRewarded();
        } else if (format == AdFormat::Interstitial && s->callbacks.onInterstitialAdClosed) {
            s->callbacks.onInterstitialAdClosed();
        }
    };
    l.impression = [weak](AdFormat, const std::string&, const engine::Json& json) {
        auto s = weak.lock();
        if (s && s->callbacks.onImpressionSuccess) s->callbacks.onImpressionSuccess(Impression(json));
    };
    network->Attach(Target, std::move(l));
}

bool Initialized() {
    auto s = State();
    return s && s->initialized;
}
}  // namespace

// Works before or after Init, as both attach the listener. The new callbacks replace the earlier
// set as a whole.
void IronSourceSdk::SetCallbacks(Callbacks callbacks) {
    if (auto s = State()) s->callbacks = std::move(callbacks);
    Listen();
}

void IronSourceSdk::SetClientSideCallbacks(bool enabled) { Journal::Record(Target, "setClientSideCallbacks", {enabled}); }

void IronSourceSdk::Init(const std::string& appKey) {
    Journal::Record(Target, "init", {Journal::Redacted(appKey)});
    auto s = State();
    // Only the first Init counts, so a later one with another key is journaled but changes
    // nothing.
    if (!s || s->initStarted) return;
    s->initStarted = true;
    // Just the presence of a key is kept; with an empty one, Unit gives the network an empty
    // placement for each format.
    s->hasKey = !appKey.empty();
    Listen();
    if (auto network = AdNetwork::Current()) network->Initialize(Target);
}

// Consent is only journaled and does not change which ads are loaded here.
void IronSourceSdk::SetConsent(bool consent) { Journal::Record(Target, "setConsent", {consent}); }

void IronSourceSdk::SetMetaData(const std::string& key, const std::string& value) {
    Journal::Record(Target, "setMetaData", {key, value});
}

void IronSourceSdk::SetSegment(const Segment& segment) {
    std::vector<std::string> customs;
    // Flattened to alternating keys and values: level=5 and vip=1 become level, 5, vip, 1.
    for (const auto& [key, value] : segment.customs) {
        customs.push_back(key);
        customs.push_back(value);
    }
    Journal::Record(Target, "setSegment", {segment.segmentName, NativeValue(customs)});
    auto s = State();
    if (!s) return;
    s->segmentName = segment.segmentName;
    // Confirmed with the initialisation, or at once when that is done.
    if (s->initialized && s->callbacks.onSegmentReceived) {
        std::weak_ptr<SdkState> weak = s;
        engine::Engine::Current().GetScheduler().After(
            DeviceProfile::Current()->ads.initLatencySeconds,
            [weak] {
                // The name is read when the timer fires, so setting a and then b within the delay
                // confirms b twice.
                auto st = weak.lock();
                if (st && st->callbacks.onSegmentReceived) st->callbacks.onSegmentReceived(st->segmentName);
            },
            true);
    }
}

void IronSourceSdk::LoadInterstitial() {
    Journal::Record(Target, "loadInterstitial");
    auto s = State();
    auto network = AdNetwork::Current();
    if (!s || !network) return;
    // Held back until the initialized event; several early calls become one load.
    if (!s->initialized) s->interstitialWaiting = true;
    else network->Load(Target, AdFormat::Interstitial, Unit(*s, AdFormat::Interstitial));
}

bool IronSourceSdk::IsInterstitialReady() {
    Journal::Record(Target, "isInterstitialReady");
    auto network = AdNetwork::Current();
    return network && network->IsLoaded(Target, AdFormat::Interstitial);
}

bool IronSourceSdk::IsInterstitialPlacementCapped(const std::string& placement) {
    Journal::Record(Target, "isInterstitialPlacementCapped", {placement});
    auto network = AdNetwork::Current();
    return network && network->IsCapped(AdFormat::Interstitial, placement);
}

void IronSourceSdk::ShowInterstitial(const std::string& placement) {
    Journal::Record(Target, "showInterstitial", {placement});
    if (auto network = AdNetwork::Current()) network->Show(Target, AdFormat::Interstitial, placement);
}

bool IronSourceSdk::IsRewardedVideoAvailable() {
    Journal::Record(Target, "isRewardedVideoAvailable");
    auto network = AdNetwork::Current();
    // Asks the network directly rather than using the last reported flag, and is false before
    // initialisation.
    return Initialized() && network && network->IsLoaded(Target, AdFormat::Rewarded);
}

bool IronSourceSdk::IsRewardedVideoPlacementCapped(const std::string& placement) {
    Journal::Record(Target, "isRewardedVideoPlacementCapped", {placement});
    auto network = AdNetwork::Current();
    return network && network->IsCapped(AdFormat::Rewarded, placement);
}

void IronSourceSdk::ShowRewardedVideo(const std::string& placement) {
    Journal::Record(Target, "showRewardedVideo", {placement});
    if (auto network = AdNetwork::Current()) network->Show(Target, AdFormat::Rewarded, placement);
}

// size and position are journaled but not passed to the network. An early call waits as in
// LoadInterstitial.
void IronSourceSdk::LoadBanner(const std::string& size, const std::string& position) {
    Journal::Record(Target, "loadBanner", {size, position});
    auto s = State();
    auto network = AdNetwork::Current();
    if (!s || !network) return;
    if (!s->initialized) s->bannerWaiting = true;
    else network->LoadBanner(Target, Unit(*s, AdFormat::Banner), true);
}

void IronSourceSdk::DisplayBanner() {
    Journal::Record(Target, "displayBanner");
    // The result of ShowBanner is ignored, so a banner that cannot be shown raises no callback
    // from here.
    if (auto network = AdNetwork::Current()) network->ShowBanner(Target);
}

void IronSourceSdk::HideBanner() {
    Journal::Record(Target, "hideBanner");
    if (auto network = AdNetwork::Current()) network->HideBanner(Target);
}

void IronSourceSdk::DestroyBanner() {
    Journal::Record(Target, "destroyBanner");
    if (auto network = AdNetwork::Current()) network->DestroyBanner(Target);
}

// Only the journal sees the pause; the ad network is not told.
void IronSourceSdk::OnApplicationPause(bool paused) { Journal::Record(Target, "onApplicationPause", {paused}); }

}  // namespace platform
