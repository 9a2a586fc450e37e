/*
 * Drives the Huawei ads plugin through one Java handle and turns its messages into provider
 * events. Initialize connects the handle and the receiver component, sends the settings and starts
 * the first loads. Messages then reach Handle through OnPluginMessage, which raises events and
 * schedules further loads with the current delays. Delayed loads run as routines on the receiver,
 * whose Service pointer shows whether this service may still be used.
 */
#include "sdk/HuaweiAdsService.h"

#include "engine/Console.h"
#include "framework/core/NativeProxyUtility.h"
#include "framework/core/utility/TextUtility.h"
#include "platform/NativeBridge.h"
#include "sdk/HuaweiAdsComponent.h"
#include "sdk/QVSDK.h"

namespace Talvane::HyperCasual {

using platform::NativeBridge;

HuaweiAdsService::~HuaweiAdsService() {
    // Detaches only if the receiver still points here, so a newer service attached to the same
    // receiver is left alone. Pending LoadAfter routines then find no match and stop.
    if (HuaweiAdsComponent* receiver = _receiver.Get(); receiver && receiver->Service == this) receiver->Service = nullptr;
    if (javaObject) NativeBridge::Release(javaObject);
}

void HuaweiAdsService::Log(const char* operation) const {
    engine::Console::Info(std::string(TypeName) + "::" + operation);
}

// Without a plugin handle the answer is false, so callers need no check of their own.
bool HuaweiAdsService::Ask(const char* method) { return javaObject && NativeBridge::Call(javaObject, method).AsBool(); }

void HuaweiAdsService::Tell(const char* method, const platform::NativeArgs& args) {
    if (javaObject) NativeBridge::Call(javaObject, method, args);
}

// Only records the choice; Initialize is what sends it to the plugin, so it must be set before
// that call.
void HuaweiAdsService::SetConsent(bool consent) {
    Log("SetConsent");
    hasConsent = consent;
}

void HuaweiAdsService::Initialize(const std::vector<std::string>&, bool autoInterstitialCaching) {
    Log("Initialize");
    shouldAutoloadInterstitials = autoInterstitialCaching;
    javaObject = NativeBridge::CallStatic(PluginClass, "getInstance").AsHandle();
    receiverObjectName = NativeBridge::GetStatic(PluginClass, ReceiverNameField).AsString();
    if (!javaObject || receiverObjectName.empty()) {
        engine::Console::Error(std::string(TypeName) + "::Initialize: the Huawei ads plugin is not there; no ads in this launch");
        return;
    }
    // The receiver carries the name the plugin supplied, because messages are addressed to that
    // object. It must be attached before the loads below, whose results arrive through it.
    HuaweiAdsComponent& receiver = Strova::NativeProxyUtility::GetOrAddNativeProxy<HuaweiAdsComponent>(receiverObjectName);
    receiver.Service = this;
    _receiver = engine::Ref<HuaweiAdsComponent>(&receiver);
    interstitialId = QVSDK::GetLocalParameter("HUAWEI_ADS_INTERSTITIAL_ID");
    videoId = QVSDK::GetLocalParameter("HUAWEI_ADS_VIDEO_ID");
    bannerId = QVSDK::GetLocalParameter("HUAWEI_ADS_BANNER_ID");
    // Each missing id is reported by its key, and initialisation still goes on with the others.
    for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"HUAWEI_ADS_INTERSTITIAL_ID", &interstitialId},
                                     {"HUAWEI_ADS_VIDEO_ID", &videoId},
                                     {"HUAWEI_ADS_BANNER_ID", &bannerId}})
        if (value->empty())
            engine::Console::Error(std::string("QVSDK: the configuration has no \"") + key + "\" for the ads provider");
    Tell("initialize", {interstitialId, videoId, bannerId});
    // Test mode is on only for the text "true" in any letter case; other texts turn it off.
    Tell("setTestMode", {Strova::Utility::TextUtility::ToLower(QVSDK::GetLocalParameter("HUAWEI_ADS_TEST_MODE")) == "true"});
    Tell("setConsent", {hasConsent});
    if (shouldAutoloadInterstitials) ReloadInterstitial();
    ReloadVideo();
}

// Static, with its own copy of the receiver reference, because the service may be destroyed during
// the wait. The service pointer is only compared until the receiver confirms that it is still
// attached.
engine::Routine HuaweiAdsService::LoadAfter(engine::Ref<HuaweiAdsComponent> receiver, HuaweiAdsService* service,
                                            double seconds, const char* method) {
    co_await engine::WaitRealSeconds(seconds);
    HuaweiAdsComponent* r = receiver.Get();
    if (r && r->Service == service) service->Tell(method);
}

// Does nothing without a receiver or when an ad is already loaded. The delay is read when the wait
// starts, so later changes do not affect a wait already running.
void HuaweiAdsService::ReloadInterstitial() {
    HuaweiAdsComponent* receiver = _receiver.Get();
    if (!receiver || Ask("isInterstitialLoaded")) return;
    receiver->StartRoutine(LoadAfter(_receiver, this, interstitialLoadDelay, "loadInterstitial"));
}

void HuaweiAdsService::ReloadVideo() {
    HuaweiAdsComponent* receiver = _receiver.Get();
    if (!receiver || Ask("isRewardedVideoLoaded")) return;
    receiver->StartRoutine(LoadAfter(_receiver, this, videoLoadDelay, "loadRewardedVideo"));
}

bool HuaweiAdsService::IsInterstitialReady(const std::string&) {
    Log("IsInterstitialReady");
    return Ask("isInterstitialLoaded");
}

void HuaweiAdsService::StartCachingInterstitial() {
    Log("StartCachingInterstitial");
    Tell("loadInterstitial");
}

// An ad that is not ready is not shown later by this call: a load is started, unless one is
// running, and the caller has to ask again.
void HuaweiAdsService::ShowAdWithLocation(const std::string&) {
    Log("ShowAdWithLocation");
    if (Ask("isInterstitialLoaded")) Tell("showInterstitial");
    else if (!Ask("isInterstitialLoading")) Tell("loadInterstitial");
}

bool HuaweiAdsService::IsVideoAvailable(const std::string&) {
    Log("IsVideoAvailable");
    return Ask("isRewardedVideoLoaded");
}

bool HuaweiAdsService::IsVideoShowed() {
    Log("IsVideoShowed");
    return Ask("isRewardedVideoShown");
}

void HuaweiAdsService::ShowVideo(const std::string&) {
    Log("ShowVideo");
    // With nothing loaded, the failure takes the same path as a plugin message, so listeners get
    // VideoFailEvent before this call returns.
    if (Ask("isRewardedVideoLoaded")) Tell("showRewardedVideo");
    else OnPluginMessage("OnVideoFailed", "no video loaded");
}

void HuaweiAdsService::ShowBanner() {
    Log("ShowBanner");
    // Remembered because the load may finish after HideBanner; the load message checks this flag
    // before showing.
    _bannerWanted = true;
    if (Ask("isBannerLoaded")) Tell("showBanner");
    else Tell("loadBanner");
}

void HuaweiAdsService::HideBanner() {
    Log("HideBanner");
    _bannerWanted = false;
    Tell("hideBanner");
}

// The argument is not logged: a plugin may put an ad unit id in it.
bool HuaweiAdsService::OnPluginMessage(std::string_view method, std::string_view) {
    // Only messages that Handle knows are logged, after their events have been raised.
    if (!Handle(method)) return false;
    engine::Console::Info(std::string(TypeName) + "::" + std::string(method));
    return true;
}

// Maps each plugin message to an event, a reload or both. Returns true also for known messages
// that need no action, such as "OnVideoFinished".
bool HuaweiAdsService::Handle(std::string_view method) {
    if (method == "OnInterstitialLoadSucceeded") {
        InterstitialCachedSuccessfulEvent.Raise();
        // Back to 0.5 s, so the next automatic load does not inherit the pause from earlier
        // failures.
        interstitialLoadDelay = STARTING_INTERSTITIAL_LOAD_DELAY;
    } else if (method == "OnInterstitialLoadFailed") {
        InterstitialCachedFailEvent.Raise();
        // Doubled before the reload reads it: the first load waits 0.5 s, the retry after one
        // failure 1 s, the next 2 s. It grows even when automatic loading is off.
        interstitialLoadDelay *= 2;
        if (shouldAutoloadInterstitials) ReloadInterstitial();
    } else if (method == "OnInterstitialOpened") {
        InterstitialDisplayEvent.Raise(interstitialId);
    } else if (method == "OnInterstitialClicked") {
        InterstitialClickedEvent.Raise();
    } else if (method == "OnInterstitialClosed") {
        EndOfAdEvent.Raise();
        // The shown ad is used up, so the next one is requested, but only with automatic loading.
        if (shouldAutoloadInterstitials) ReloadInterstitial();
    } else if (method == "OnInterstitialFailed") {
        AdFailEvent.Raise();
    } else if (method == "OnVideoLoadSucceeded") {
        VideoCachedSuccessfulEvent.Raise();
        videoLoadDelay = STARTING_VIDEO_LOAD_DELAY;
    } else if (method == "OnVideoLoadFailed") {
        VideoCachedFailEvent.Raise();
        videoLoadDelay *= 2;
        // Videos are retried whatever the interstitial caching setting is.
        ReloadVideo();
    } else if (method == "OnVideoOpened") {
        VideoDisplayEvent.Raise(videoId);
    } else if (method == "OnVideoClicked") {
        VideoClickEvent.Raise();
    } else if (method == "OnVideoRewarded") {
        VideoSuccessEvent.Raise();
    } else if (method == "OnVideoCancelled") {
        VideoCaneceledEvent.Raise();
    } else if (method == "OnVideoClosed") {
        // Closing raises no event of its own; the outcome comes from the rewarded and cancelled
        // messages.
        ReloadVideo();
    } else if (method == "OnVideoFinished") {
    } else if (method == "OnVideoFailed") {
        VideoFailEvent.Raise(videoId);
    } else if (method == "OnBannerLoadSucceeded") {
        // A banner hidden while it loaded stays hidden.
        if (_bannerWanted) Tell("showBanner");
    } else if (method == "OnBannerLoadFailed") {
    } else if (method == "OnBannerOpened") {
        BannerShowEvent.Raise();
    } else if (method == "OnBannerClicked") {
        ClickOnBannerEvent.Raise(bannerId);
    } else if (method == "OnBannerClosed") {
        BannerHideEvent.Raise();
    } else if (method == "OnBannerFailed") {
        BannerIsNotShownEvent.Raise();
    } else {
        return false;
    }
    return true;
}

}  // namespace Talvane::HyperCasual
