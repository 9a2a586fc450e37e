/*
 * Journals each SDK call and answers init as the device profile says. The initialised flag belongs
 * to the current engine, so a new engine starts uninitialised.
 */
#include "platform/FacebookSdk.h"

#include <atomic>
#include <memory>

#include "platform/DeviceProfile.h"
#include "platform/EngineScoped.h"
#include "platform/Journal.h"
#include "platform/NativeReply.h"

namespace platform {

namespace {
struct SdkState {
    std::atomic<bool> initialized{false};
};

std::shared_ptr<SdkState> State() {
    static EngineScoped<SdkState> states([] { return std::make_shared<SdkState>(); });
    return states.Get();
}
}  // namespace

void FacebookSdk::Init(const std::string& appId, const std::string& locale, std::function<void()> onInitComplete) {
    Journal::Record(Target, "init", {appId, locale});
    auto profile = DeviceProfile::Current();
    // Any other setting leaves the flag unset and the callback uncalled.
    if (profile->facebook.initialize != "succeed") return;
    // Held weakly so a pending reply doesn't keep the state alive. If the state is gone, or no
    // engine ran, the flag is skipped.
    std::weak_ptr<SdkState> weak = State();
    NativeReply::Call(profile->facebook.latencySeconds, [weak, onInitComplete = std::move(onInitComplete)] {
        if (auto state = weak.lock()) state->initialized = true;
        if (onInitComplete) onInitComplete();
    });
}

bool FacebookSdk::IsInitialized() {
    Journal::Record(Target, "isInitialized");
    auto state = State();
    // Without an engine there is no state, which counts as not initialised.
    return state && state->initialized;
}

void FacebookSdk::SetDataProcessingOptions(const std::vector<std::string>& options) {
    Journal::Record(Target, "setDataProcessingOptions", {NativeValue(options)});
}

void FacebookSdk::SetAdvertiserTrackingEnabled(bool enabled) {
    Journal::Record(Target, "setAdvertiserTrackingEnabled", {enabled});
}

}  // namespace platform
