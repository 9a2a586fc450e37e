/*
 * Journals each call and keeps one piece of state per engine, the name of the object that receives
 * the conversion answer. InitSdk stores the name and StartSdk reads it, so InitSdk must run first
 * for the answer to reach the caller's object; otherwise the default name is used. The kind of
 * answer, its text and its delay come from the device profile.
 */
#include "platform/AttributionSdk.h"

#include <memory>
#include <mutex>

#include "engine/Json.h"
#include "platform/DeviceProfile.h"
#include "platform/EngineScoped.h"
#include "platform/Journal.h"
#include "platform/NativeReply.h"

namespace platform {

namespace {
struct SdkState {
    std::mutex mutex;
    std::string receiver = "AppsFlyerProvider";
};

std::shared_ptr<SdkState> State() {
    static EngineScoped<SdkState> states([] { return std::make_shared<SdkState>(); });
    return states.Get();
}
}  // namespace

void AttributionSdk::InitSdk(const std::string& devKey, const std::string& appId, const std::string& receiverObject) {
    Journal::Record(Target, "initSDK", {Journal::Redacted(devKey), appId, receiverObject});
    if (auto state = State()) {
        std::lock_guard lock(state->mutex);
        state->receiver = receiverObject;
    }
}

void AttributionSdk::SetCustomerUserId(const std::string& id) {
    Journal::Record(Target, "setCustomerUserId", {Journal::Redacted(id)});
}

void AttributionSdk::StartSdk() {
    Journal::Record(Target, "startSDK");
    auto state = State();
    // Without state there is no receiver to address, so the start is journaled but gets no answer.
    if (!state) return;
    std::string receiver;
    {
        // The name is copied out so that the lock is not held while the reply is issued.
        std::lock_guard lock(state->mutex);
        receiver = state->receiver;
    }
    auto profile = DeviceProfile::Current();
    const AttributionPeer& peer = profile->attribution;
    switch (peer.outcome) {
        case AttributionPeer::Outcome::Data:
            // A given conversionText wins over the structured conversion data and is sent
            // untouched, so it need not be valid JSON.
            NativeReply::Message(peer.latencySeconds, receiver, "onConversionDataSuccess",
                                 peer.conversionText ? *peer.conversionText : engine::DumpJson(peer.conversion));
            break;
        case AttributionPeer::Outcome::Fail:
            NativeReply::Message(peer.latencySeconds, receiver, "onConversionDataFail",
                                 peer.conversionText ? *peer.conversionText : "Error connection to server: 503");
            break;
        case AttributionPeer::Outcome::Silent: break;
    }
}

void AttributionSdk::UpdateServerUninstallToken(const std::string& token) {
    Journal::Record(Target, "updateServerUninstallToken", {Journal::Redacted(token)});
}

void AttributionSdk::SetAdditionalData(const std::vector<std::pair<std::string, std::string>>& data) {
    // Pairs are flattened into one list to fit a single journal argument: (a, 1), (b, 2) becomes
    // a, 1, b, 2.
    std::vector<std::string> flat;
    for (const auto& [key, value] : data) {
        flat.push_back(key);
        flat.push_back(value);
    }
    Journal::Record(Target, "setAdditionalData", {NativeValue(std::move(flat))});
}

void AttributionSdk::StartAdRevenue(const std::string& mediationType) {
    Journal::Record(Target, "startAdRevenue", {mediationType});
}

std::string AttributionSdk::GetAppsFlyerId() {
    Journal::Record(Target, "getAppsFlyerId");
    return DeviceProfile::Current()->attribution.deviceId;
}

}  // namespace platform
