/*
 * Starts attribution, then waits for conversion data, a failure message or the time-out. OnMessage
 * takes the SDK's callbacks by name, and each of these outcomes ends in Received, which marks the
 * wait as over and tells the listeners. An answer that comes after the time-out is still
 * processed. Receipt validation is separate: its two events are static, so their handlers do not
 * depend on one component and are cleared by Reset.
 */
#include "sdk/AppsFlyerProvider.h"

#include <memory>

#include "engine/Console.h"
#include "engine/Json.h"
#include "engine/Preferences.h"
#include "framework/core/Core.h"
#include "framework/native/IFirebaseMessagingService.h"
#include "platform/AttributionSdk.h"
#include "sdk/FirebaseBinding.h"
#include "sdk/FirebaseManager.h"

namespace Talvane::HyperCasual {

engine::Event<>& AppsFlyerProvider::PurchaseValidateSuccess() {
    static engine::Event<> e;
    return e;
}
engine::Event<>& AppsFlyerProvider::PurchaseValidateFail() {
    static engine::Event<> e;
    return e;
}

void AppsFlyerProvider::Reset() {
    PurchaseValidateSuccess().Clear();
    PurchaseValidateFail().Clear();
}

void AppsFlyerProvider::Initialize(const std::string& appId, const std::string& devKey) {
    engine::Console::Info("START APPS FLYER INITIALIZE ");
    // Started anyway: its time-out still releases the ads start-up.
    if (appId.empty()) engine::Console::Error("AppsFlyerProvider: the configuration has no \"AppsFlyer_appId\"");
    if (devKey.empty()) engine::Console::Error("AppsFlyerProvider: the configuration has no \"AppsFlyer_devKey\"");
    platform::AttributionSdk::InitSdk(devKey, appId, Owner().name);
    // Set between InitSdk and StartSdk so that the SDK starts with the id; while the Firebase id
    // is still empty, it starts without one.
    if (!FirebaseManager::AppInstanceId().empty()) platform::AttributionSdk::SetCustomerUserId(FirebaseManager::AppInstanceId());
    platform::AttributionSdk::StartSdk();
    StartRoutine(ConversionTimeout(engine::Ref<AppsFlyerProvider>(this)));
    SetUpUninstallTracking();
    engine::Console::Info("END APPS FLYER INITIALIZE ");
}

engine::Routine AppsFlyerProvider::ConversionTimeout(engine::Ref<AppsFlyerProvider> self) {
    co_await engine::WaitRealSeconds(ConversionTimeoutSeconds);
    AppsFlyerProvider* provider = self.Get();
    // The component may be destroyed during the wait, so the reference is resolved only
    // afterwards. An outcome received earlier makes the time-out do nothing.
    if (provider && !provider->_hasConversionData) provider->OnConversionDataFail("timeout");
}

void AppsFlyerProvider::SetUpUninstallTracking() {
    auto messaging = Strova::Core::GetService<Strova::Native::IFirebaseMessagingService>();
    if (!messaging) return;
    // A token that is already there is passed on directly and no subscription is made. Otherwise
    // the handler below forwards tokens as they arrive; it captures nothing, so it holds no
    // pointer to this component.
    if (!messaging->PushToken().empty()) {
        platform::AttributionSdk::UpdateServerUninstallToken(messaging->PushToken());
        return;
    }
    *_tokenSubscription = messaging->TokenReceived().Add(engine::Event<const std::string&>::Handler(
        [](const std::string& token) { platform::AttributionSdk::UpdateServerUninstallToken(token); }));
}

void AppsFlyerProvider::OnDestroy() {
    if (auto messaging = Strova::Core::GetService<Strova::Native::IFirebaseMessagingService>())
        messaging->TokenReceived().Remove(*_tokenSubscription);
}

std::optional<std::map<std::string, std::string>> AppsFlyerProvider::ParseConversionData(std::string_view text,
                                                                                       std::string& error) {
    std::optional<engine::Json> root = engine::ParseJson(text, &error);
    if (!root) return std::nullopt;
    if (!root->is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, std::string> data;
    // Values that are not strings become text too, so callers can compare and store them without
    // checking JSON types.
    for (auto it = root->begin(); it != root->end(); ++it) data[it.key()] = engine::TextForm(it.value());
    return data;
}

void AppsFlyerProvider::OnConversionDataSuccess(std::string_view text) {
    std::string error;
    std::optional<std::map<std::string, std::string>> data = ParseConversionData(text, error);
    if (!data) {
        engine::Console::Warning("AppsFlyerProvider: the conversion data cannot be read (" + error +
                                 "); taken as a failure");
        OnConversionDataFail("fail");
        return;
    }
    // Without "af_status" the network and the stored source stay as they were, but the outcome
    // still counts as "data".
    if (auto status = data->find("af_status"); status != data->end()) {
        auto source = data->find("media_source");
        // "Non-organic" with the media source "abc" gives "abc"; any other status, or a missing
        // source, gives "organic".
        std::string network = status->second == "Non-organic" && source != data->end() ? source->second : "organic";
        _adNetwork = network;
        FirebaseBinding::SetProperty("ad_network", network);
        engine::Preferences::Current().SetString(AdSourceKey, network);
    }
    if (auto campaign = data->find("campaign"); campaign != data->end()) FirebaseBinding::SetProperty("campaign", campaign->second);
    Received("data");
}

// The source in the preferences is left alone, so a failure does not erase what an earlier success
// stored.
void AppsFlyerProvider::OnConversionDataFail(const std::string& outcome) {
    _adNetwork = "unknown";
    FirebaseBinding::SetProperty("ad_network", "unknown");
    Received(outcome);
}

void AppsFlyerProvider::Received(const std::string& outcome) {
    _hasConversionData = true;
    // The first outcome stays: data after a time-out leaves "timeout" here, yet the event below is
    // raised again, so listeners must cope with more than one call.
    if (_outcome.empty()) _outcome = outcome;
    ReceivedConversionData->Raise();
}

bool AppsFlyerProvider::OnMessage(std::string_view method, std::string_view argument) {
    // These callbacks are only logged, apart from the two receipt ones, which also raise a
    // purchase event.
    static constexpr std::string_view Logged[] = {"didFinishValidateReceipt",     "didFinishValidateReceiptWithError",
                                                  "onAppOpenAttribution",         "onAppOpenAttributionFailure",
                                                  "onInviteLinkGenerated",        "onInviteLinkGeneratedFailure",
                                                  "onOpenStoreLinkGenerated"};
    if (method == "onConversionDataSuccess") {
        OnConversionDataSuccess(argument);
        return true;
    }
    if (method == "onConversionDataFail") {
        OnConversionDataFail("fail");
        return true;
    }
    for (std::string_view logged : Logged) {
        if (method != logged) continue;
        engine::Console::Info(std::string(method) + ": " + std::string(argument));
        if (method == "didFinishValidateReceipt") PurchaseValidateSuccess().Raise();
        if (method == "didFinishValidateReceiptWithError") PurchaseValidateFail().Raise();
        return true;
    }
    return false;
}

}  // namespace Talvane::HyperCasual
