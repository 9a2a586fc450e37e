/*
 * Builds a Java-like plugin class whose methods drive the shared AdNetwork, and turns the
 * network's events into messages for one receiver object. A caller fetches the instance, then
 * calls initialize, which stores the unit ids and attaches the listener; later load and show calls
 * go to the network, and their outcome comes back through that listener. Banner opening and
 * closing are the exception, reported straight from the show and hide methods. Without a current
 * network, loads and shows do nothing and load queries answer false.
 */
#include "platform/HuaweiAdsPlugin.h"

#include <memory>

#include "platform/AdNetwork.h"
#include "platform/NativeBridge.h"
#include "platform/NativeClass.h"
#include "platform/NativeObject.h"
#include "platform/StandInPlatform.h"

namespace platform {

namespace {
constexpr const char* Surface = HuaweiAdsPlugin::Surface;

// Shared by the plugin object's method lambdas. The ids stay empty until initialize, and
// videoShown follows the listener's events.
struct PluginState {
    std::string interstitialId, videoId, bannerId;
    bool videoShown = false;
};

void Send(const char* method, std::string argument = {}) {
    NativeBridge::PostMessage(HuaweiAdsPlugin::ReceiverName, method, std::move(argument));
}

std::string ErrorText(int32_t code, const std::string& message) { return "code " + std::to_string(code) + ": " + message; }

// If no network exists when initialize runs, nothing is attached, and events reach the receiver
// only after another initialize.
void Listen(const std::shared_ptr<PluginState>& state) {
    auto network = AdNetwork::Current();
    if (!network) return;
    // Weak, so the network's listener does not keep the state of a dropped plugin alive. Messages
    // are sent even when it is gone; only the flag update is skipped.
    std::weak_ptr<PluginState> weak = state;
    AdNetworkListener l;
    l.loaded = [](AdFormat format, const std::string&) {
        Send(format == AdFormat::Interstitial ? "OnInterstitialLoadSucceeded"
             : format == AdFormat::Rewarded   ? "OnVideoLoadSucceeded"
                                              : "OnBannerLoadSucceeded");
    };
    l.loadFailed = [](AdFormat format, const std::string&, int32_t code, const std::string& message) {
        Send(format == AdFormat::Interstitial ? "OnInterstitialLoadFailed"
             : format == AdFormat::Rewarded   ? "OnVideoLoadFailed"
                                              : "OnBannerLoadFailed",
             ErrorText(code, message));
    };
    l.shown = [weak](AdFormat format, const std::string&) {
        if (format == AdFormat::Rewarded) {
            if (auto s = weak.lock()) s->videoShown = true;
            Send("OnVideoOpened");
        } else {
            Send("OnInterstitialOpened");
        }
    };
    l.showFailed = [weak](AdFormat format, const std::string&, int32_t code, const std::string& message) {
        if (format == AdFormat::Rewarded) {
            if (auto s = weak.lock()) s->videoShown = false;
            Send("OnVideoFailed", ErrorText(code, message));
        } else {
            Send("OnInterstitialFailed", ErrorText(code, message));
        }
    };
    l.clicked = [](AdFormat format, const std::string&) {
        Send(format == AdFormat::Interstitial ? "OnInterstitialClicked"
             : format == AdFormat::Rewarded   ? "OnVideoClicked"
                                              : "OnBannerClicked");
    };
    l.videoEnded = [](const std::string&) { Send("OnVideoFinished"); };
    l.rewarded = [](const std::string&) { Send("OnVideoRewarded"); };
    l.closed = [weak](AdFormat format, const std::string&, bool rewardEarned) {
        // An interstitial has no reward, so its close is a single message. Other formats are
        // treated as a video.
        if (format == AdFormat::Interstitial) {
            Send("OnInterstitialClosed");
            return;
        }
        // An abandoned video gives OnVideoCancelled, then OnVideoClosed. A finished one gives only
        // OnVideoClosed here, with OnVideoRewarded sent by the rewarded handler.
        if (auto s = weak.lock()) s->videoShown = false;
        // A video closed before its end earns nothing; a finished one's reward still comes.
        if (!rewardEarned) Send("OnVideoCancelled");
        Send("OnVideoClosed");
    };
    network->Attach(Surface, std::move(l));
}

NativeValue Loaded(AdFormat format) {
    auto network = AdNetwork::Current();
    return NativeValue(network && network->IsLoaded(Surface, format));
}

std::shared_ptr<NativeObject> MakeInstance() {
    auto state = std::make_shared<PluginState>();
    auto plugin = std::make_shared<NativeObject>(HuaweiAdsPlugin::ClassName);
    // Marks all three unit ids as secret by position, matching the arguments read below; an id
    // added to initialize needs its index here too.
    plugin->SetSecretArguments("initialize", {0, 1, 2});
    // Missing arguments become empty ids rather than an out-of-range read. A repeated call
    // replaces the ids and attaches the listener again.
    plugin->AddMethod("initialize", [state](const NativeArgs& a) {
        state->interstitialId = a.size() > 0 ? a[0].AsString() : std::string();
        state->videoId = a.size() > 1 ? a[1].AsString() : std::string();
        state->bannerId = a.size() > 2 ? a[2].AsString() : std::string();
        Listen(state);
        return NativeValue();
    });
    plugin->AddMethod("setTestMode", [](const NativeArgs&) { return NativeValue(); });
    plugin->AddMethod("setConsent", [](const NativeArgs&) { return NativeValue(); });
    plugin->AddMethod("loadInterstitial", [state](const NativeArgs&) {
        // The id is read at call time, so a load before initialize asks with an empty id.
        if (auto n = AdNetwork::Current()) n->Load(Surface, AdFormat::Interstitial, state->interstitialId);
        return NativeValue();
    });
    plugin->AddMethod("isInterstitialLoaded", [](const NativeArgs&) { return Loaded(AdFormat::Interstitial); });
    plugin->AddMethod("isInterstitialLoading", [](const NativeArgs&) {
        auto n = AdNetwork::Current();
        return NativeValue(n && n->IsLoading(Surface, AdFormat::Interstitial));
    });
    plugin->AddMethod("showInterstitial", [](const NativeArgs&) {
        if (auto n = AdNetwork::Current()) n->Show(Surface, AdFormat::Interstitial, {});
        return NativeValue();
    });
    plugin->AddMethod("loadRewardedVideo", [state](const NativeArgs&) {
        if (auto n = AdNetwork::Current()) n->Load(Surface, AdFormat::Rewarded, state->videoId);
        return NativeValue();
    });
    plugin->AddMethod("isRewardedVideoLoaded", [](const NativeArgs&) { return Loaded(AdFormat::Rewarded); });
    // Answered from the listener's flag, not the network: true from the shown event until a close
    // or a show failure.
    plugin->AddMethod("isRewardedVideoShown", [state](const NativeArgs&) { return NativeValue(state->videoShown); });
    plugin->AddMethod("showRewardedVideo", [](const NativeArgs&) {
        if (auto n = AdNetwork::Current()) n->Show(Surface, AdFormat::Rewarded, {});
        return NativeValue();
    });
    plugin->AddMethod("loadBanner", [state](const NativeArgs&) {
        if (auto n = AdNetwork::Current()) n->LoadBanner(Surface, state->bannerId, false);
        return NativeValue();
    });
    plugin->AddMethod("isBannerLoaded", [](const NativeArgs&) {
        auto n = AdNetwork::Current();
        return NativeValue(n && n->IsBannerLoaded(Surface));
    });
    plugin->AddMethod("showBanner", [](const NativeArgs&) {
        auto n = AdNetwork::Current();
        // The listener has no banner-opened message, so it is sent here, and only when the network
        // reports the banner as shown.
        if (n && n->ShowBanner(Surface)) Send("OnBannerOpened");
        return NativeValue();
    });
    plugin->AddMethod("hideBanner", [](const NativeArgs&) {
        auto n = AdNetwork::Current();
        // Visibility is taken before HideBanner changes it. Hiding a banner that is not showing,
        // or that belongs to another surface, sends no OnBannerClosed.
        bool visible = n && n->Banner() && n->Banner()->visible && n->Banner()->surface == Surface;
        if (n) n->HideBanner(Surface);
        if (visible) Send("OnBannerClosed");
        return NativeValue();
    });
    return plugin;
}
}  // namespace

void HuaweiAdsPlugin::Install() {
    auto cls = std::make_shared<NativeClass>(ClassName);
    cls->AddField(ReceiverField, ReceiverName);
    // One plugin object per run, as the Java singleton.
    auto instance = std::make_shared<std::shared_ptr<NativeObject>>();
    // Copies of the lambda share the outer pointer, so later calls return the object made at the
    // first one, with its ids and flag kept.
    cls->AddStatic("getInstance", [instance](const NativeArgs&) {
        if (!*instance) *instance = MakeInstance();
        return NativeValue(NativeBridge::StandIns().Wrap(*instance));
    });
    NativeBridge::StandIns().Register(std::move(cls));
}

// The registered method answers with an empty value and changes nothing.
void AudienceNetworkSettings::Install() {
    auto cls = std::make_shared<NativeClass>(ClassName);
    cls->AddStatic("setDataProcessingOptions", [](const NativeArgs&) { return NativeValue(); });
    NativeBridge::StandIns().Register(std::move(cls));
}

}  // namespace platform
