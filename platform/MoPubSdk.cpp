/*
 * Puts an ad SDK's interface over AdNetwork: calls are journaled and, where they need the network,
 * passed on, and the network's answers come back as SDK callbacks. Listen builds the listener that
 * does this translation; SetCallbacks and InitializeSdk both attach it. One SdkState for each
 * engine holds the callbacks, the ad unit and the initialisation flags. Until the network has
 * answered InitializeSdk, the Request methods are journaled and then dropped without a callback.
 * Ad unit ids enter the journal only as fingerprints.
 */
#include "platform/MoPubSdk.h"

#include <memory>

#include "platform/AdNetwork.h"
#include "platform/EngineScoped.h"
#include "platform/Journal.h"

namespace platform {

namespace {
// Both flags are false before InitializeSdk. initializing holds from that call until the network
// answers, then initialized takes over and is not reset here.
struct SdkState {
    MoPubSdk::Callbacks callbacks;
    bool initialized = false;
    bool initializing = false;
    std::string adUnitId;
};

// Null when no engine is running, so callers check the result before using it.
std::shared_ptr<SdkState> State() {
    static EngineScoped<SdkState> states([] { return std::make_shared<SdkState>(); });
    return states.Get();
}

// Folds code and message into the single text the callbacks take: 3 and "No fill" give "No fill
// (code 3)".
std::string ErrorText(int32_t code, const std::string& message) { return message + " (code " + std::to_string(code) + ")"; }

// Translates the network's impression map. Absent keys give empty texts, and the revenue is set
// only from a number, so a textual or missing one leaves the field at its default. The whole map
// goes along in json for anything not picked out here.
MoPubSdk::ImpressionData Impression(const std::string& unit, const engine::Json& json) {
    MoPubSdk::ImpressionData data;
    data.adUnitId = unit;
    auto text = [&](const char* key) { return json.contains(key) ? engine::TextForm(json[key]) : std::string(); };
    data.adUnitName = text("adunit_name");
    data.adUnitFormat = text("adunit_format");
    data.networkName = text("network_name");
    data.currency = text("currency");
    data.precision = text("precision");
    if (json.contains("publisher_revenue") && json["publisher_revenue"].is_number())
        data.publisherRevenue = json["publisher_revenue"].get<double>();
    data.json = json;
    return data;
}

// The network's answers, as the SDK's callbacks.
void Listen() {
    auto network = AdNetwork::Current();
    if (!network) return;
    // The listener must not own the state, or the network would keep it alive. Once the state is
    // gone, or if there was none, the lock below fails and answers are dropped.
    std::weak_ptr<SdkState> weak = State();
    // Looks the callbacks up when an answer arrives, so a later SetCallbacks takes effect for
    // listeners already attached. The locked pointer keeps the state alive while the handler runs.
    auto with = [weak](auto&& fn) {
        if (auto s = weak.lock()) fn(s->callbacks);
    };
    AdNetworkListener l;
    l.initialized = [weak] {
        auto s = weak.lock();
        if (!s) return;
        // The flags change before the callback, so a handler that requests an ad right away gets
        // past the Initialized check.
        s->initialized = true;
        s->initializing = false;
        if (s->callbacks.OnSdkInitializedEvent) s->callbacks.OnSdkInitializedEvent(s->adUnitId);
    };
    // Only the event of the matching format is raised, and a callback that was not set is skipped,
    // since calling an empty std::function throws. A banner reports the fixed value 50 whatever
    // size was requested.
    l.loaded = [with](AdFormat format, const std::string& unit) {
        with([&](MoPubSdk::Callbacks& c) {
            if (format == AdFormat::Interstitial && c.OnInterstitialLoadedEvent) c.OnInterstitialLoadedEvent(unit);
            if (format == AdFormat::Rewarded && c.OnRewardedVideoLoadedEvent) c.OnRewardedVideoLoadedEvent(unit);
            if (format == AdFormat::Banner && c.OnAdLoadedEvent) c.OnAdLoadedEvent(unit, 50);
        });
    };
    l.loadFailed = [with](AdFormat format, const std::string& unit, int32_t code, const std::string& message) {
        with([&](MoPubSdk::Callbacks& c) {
            std::string error = ErrorText(code, message);
            if (format == AdFormat::Interstitial && c.OnInterstitialFailedEvent) c.OnInterstitialFailedEvent(unit, error);
            if (format == AdFormat::Rewarded && c.OnRewardedVideoFailedEvent) c.OnRewardedVideoFailedEvent(unit, error);
            if (format == AdFormat::Banner && c.OnAdFailedEvent) c.OnAdFailedEvent(unit, error);
        });
    };
    // Banners have no expiry event here, so an expired banner goes unreported.
    l.expired = [with](AdFormat format, const std::string& unit) {
        with([&](MoPubSdk::Callbacks& c) {
            if (format == AdFormat::Interstitial && c.OnInterstitialExpiredEvent) c.OnInterstitialExpiredEvent(unit);
            if (format == AdFormat::Rewarded && c.OnRewardedVideoExpiredEvent) c.OnRewardedVideoExpiredEvent(unit);
        });
    };
    l.shown = [with](AdFormat format, const std::string& unit) {
        with([&](MoPubSdk::Callbacks& c) {
            if (format == AdFormat::Interstitial && c.OnInterstitialShownEvent) c.OnInterstitialShownEvent(unit);
            if (format == AdFormat::Rewarded && c.OnRewardedVideoShownEvent) c.OnRewardedVideoShownEvent(unit);
        });
    };
    // Interstitials report a failed show through the same event as a failed load, so a handler
    // cannot tell them apart by event. Rewarded videos have a separate event for it.
    l.showFailed = [with](AdFormat format, const std::string& unit, int32_t code, const std::string& message) {
        with([&](MoPubSdk::Callbacks& c) {
            std::string error = ErrorText(code, message);
            if (format == AdFormat::Interstitial && c.OnInterstitialFailedEvent) c.OnInterstitialFailedEvent(unit, error);
            if (format == AdFormat::Rewarded && c.OnRewardedVideoFailedToPlayEvent)
                c.OnRewardedVideoFailedToPlayEvent(unit, error);
        });
    };
    // A click on a rewarded video has no callback here and is dropped.
    l.clicked = [with](AdFormat format, const std::string& unit) {
        with([&](MoPubSdk::Callbacks& c) {
            if (format == AdFormat::Interstitial && c.OnInterstitialClickedEvent) c.OnInterstitialClickedEvent(unit);
            if (format == AdFormat::Banner && c.OnAdClickedEvent) c.OnAdClickedEvent(unit);
        });
    };
    // The reward is the same for every unit: the label "reward" and the amount 1.
    l.rewarded = [with](const std::string& unit) {
        with([&](MoPubSdk::Callbacks& c) {
            if (c.OnRewardedVideoReceivedRewardEvent) c.OnRewardedVideoReceivedRewardEvent(unit, "reward", 1);
        });
    };
    // The last argument is ignored; closing is reported the same way whatever it says.
    l.closed = [with](AdFormat format, const std::string& unit, bool) {
        with([&](MoPubSdk::Callbacks& c) {
            if (format == AdFormat::Interstitial && c.OnInterstitialDismissedEvent) c.OnInterstitialDismissedEvent(unit);
            if (format == AdFormat::Rewarded && c.OnRewardedVideoClosedEvent) c.OnRewardedVideoClosedEvent(unit);
        });
    };
    l.impression = [with](AdFormat, const std::string& unit, const engine::Json& json) {
        with([&](MoPubSdk::Callbacks& c) {
            if (c.OnImpressionTrackedEvent) c.OnImpressionTrackedEvent(unit, Impression(unit, json));
        });
    };
    // Attached under the same name that the requests below pass to the network.
    network->Attach(MoPubSdk::Target, std::move(l));
}

// The internal check. It leaves no journal entry, unlike IsSdkInitialized, so the journal shows
// only calls the program made.
bool Initialized() {
    auto s = State();
    return s && s->initialized;
}

const char* LevelName(MoPubSdk::LogLevel level) {
    switch (level) {
        case MoPubSdk::LogLevel::Info: return "Info";
        case MoPubSdk::LogLevel::Debug: return "Debug";
        case MoPubSdk::LogLevel::None: return "None";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "None";
}

// One fingerprint for each id, in the same order, so the journal still shows how many came and
// which repeat.
NativeValue RedactedList(const std::vector<std::string>& ids) {
    std::vector<std::string> shown;
    for (const auto& id : ids) shown.push_back(Journal::Redacted(id));
    return NativeValue(shown);
}
}  // namespace

// Replaces the whole set: callbacks left empty in the new one are no longer raised. It works
// before InitializeSdk, as the state does not depend on it.
void MoPubSdk::SetCallbacks(Callbacks callbacks) {
    if (auto s = State()) s->callbacks = std::move(callbacks);
    Listen();
}

void MoPubSdk::InitializeSdk(const SdkConfiguration& configuration) {
    std::vector<std::string> networks;
    for (const auto& n : configuration.mediatedNetworks) networks.push_back(n.adapterConfigurationClassName);
    Journal::Record(Target, "InitializeSdk",
                    {Journal::Redacted(configuration.adUnitId), LevelName(configuration.logLevel), NativeValue(networks)});
    auto s = State();
    // A repeated call, whether the first is pending or done, ends here after being journaled, and
    // the ad unit of the first call stays.
    if (!s || s->initialized || s->initializing) return;
    // Flag, ad unit and listener must all be in place before Initialize: its answer clears the
    // flag and reports the ad unit, and without a listener it would be lost.
    s->initializing = true;
    s->adUnitId = configuration.adUnitId;
    Listen();
    if (auto network = AdNetwork::Current()) network->Initialize(Target);
}

bool MoPubSdk::IsSdkInitialized() {
    Journal::Record(Target, "IsSdkInitialized");
    return Initialized();
}

// This and the next two methods only journal the call; loading starts with the Request methods.
void MoPubSdk::LoadBannerPluginsForAdUnits(const std::vector<std::string>& ids) {
    Journal::Record(Target, "LoadBannerPluginsForAdUnits", {RedactedList(ids)});
}
void MoPubSdk::LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& ids) {
    Journal::Record(Target, "LoadInterstitialPluginsForAdUnits", {RedactedList(ids)});
}
void MoPubSdk::LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& ids) {
    Journal::Record(Target, "LoadRewardedVideoPluginsForAdUnits", {RedactedList(ids)});
}

// Only the ad unit goes to the network. Position, size and keywords are journaled and have no
// further effect here.
void MoPubSdk::RequestBanner(const std::string& adUnitId, const std::string& position, float maxWidth, float maxHeight,
                             const std::string& keywords, const std::string& userDataKeywords) {
    Journal::Record(Target, "RequestBanner",
                    {Journal::Redacted(adUnitId), position, maxWidth, maxHeight, keywords, userDataKeywords});
    if (!Initialized()) return;
    if (auto network = AdNetwork::Current()) network->LoadBanner(Target, adUnitId, true);
}

// Needs no finished initialisation. The network is addressed by Target alone, so the ad unit
// appears only in the journal; the same holds for DestroyBanner.
void MoPubSdk::ShowBanner(const std::string& adUnitId, bool shouldShow) {
    Journal::Record(Target, "ShowBanner", {Journal::Redacted(adUnitId), shouldShow});
    auto network = AdNetwork::Current();
    if (!network) return;
    if (shouldShow) network->ShowBanner(Target);
    else network->HideBanner(Target);
}

void MoPubSdk::DestroyBanner(const std::string& adUnitId) {
    Journal::Record(Target, "DestroyBanner", {Journal::Redacted(adUnitId)});
    if (auto network = AdNetwork::Current()) network->DestroyBanner(Target);
}

// The result arrives later through the listener's loaded or loadFailed, as the interstitial
// events. The keywords are only journaled.
void MoPubSdk::RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords) {
    Journal::Record(Target, "RequestInterstitialAd", {Journal::Redacted(adUnitId), keywords});
    if (!Initialized()) return;
    if (auto network = AdNetwork::Current()) network->Load(Target, AdFormat::Interstitial, adUnitId);
}

// Asks by format, not by ad unit: the id does not affect the answer. With no network it is false.
bool MoPubSdk::IsInterstitialReady(const std::string& adUnitId) {
    Journal::Record(Target, "IsInterstitialReady", {Journal::Redacted(adUnitId)});
    auto network = AdNetwork::Current();
    return network && network->IsLoaded(Target, AdFormat::Interstitial);
}

// Does not check for a loaded ad itself; the network reports the outcome through shown or
// showFailed.
void MoPubSdk::ShowInterstitialAd(const std::string& adUnitId) {
    Journal::Record(Target, "ShowInterstitialAd", {Journal::Redacted(adUnitId)});
    if (auto network = AdNetwork::Current()) network->Show(Target, AdFormat::Interstitial, {});
}

// As with interstitials, the ad unit is all the network gets. Settings, keywords, location and
// customer id end in the journal.
void MoPubSdk::RequestRewardedVideo(const std::string& adUnitId, const std::vector<std::string>& mediationSettings,
                                    const std::string& keywords, const std::string& userDataKeywords, double latitude,
                                    double longitude, const std::string& customerId) {
    Journal::Record(Target, "RequestRewardedVideo",
                    {Journal::Redacted(adUnitId), NativeValue(mediationSettings), keywords, userDataKeywords, latitude,
                     longitude, customerId});
    if (!Initialized()) return;
    if (auto network = AdNetwork::Current()) network->Load(Target, AdFormat::Rewarded, adUnitId);
}

bool MoPubSdk::HasRewardedVideo(const std::string& adUnitId) {
    Journal::Record(Target, "HasRewardedVideo", {Journal::Redacted(adUnitId)});
    auto network = AdNetwork::Current();
    return network && network->IsLoaded(Target, AdFormat::Rewarded);
}

// customData is only journaled; it does not come back with the reward event.
void MoPubSdk::ShowRewardedVideo(const std::string& adUnitId, const std::string& customData) {
    Journal::Record(Target, "ShowRewardedVideo", {Journal::Redacted(adUnitId), customData});
    if (auto network = AdNetwork::Current()) network->Show(Target, AdFormat::Rewarded, {});
}

// Consent is only journaled: neither call alters SdkState or reaches the network.
void MoPubSdk::GrantConsent() { Journal::Record(Target, "GrantConsent"); }
void MoPubSdk::RevokeConsent() { Journal::Record(Target, "RevokeConsent"); }

}  // namespace platform
