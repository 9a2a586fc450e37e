/*
 * Turns a closed video into one success or cancel event after a delay, and adds to integer
 * counters kept in the preferences.
 */
#include "sdk/VideoOutcome.h"

#include "engine/Preferences.h"
#include "sdk/IAdsProvider.h"

namespace Talvane::HyperCasual {

engine::Routine VideoOutcome::Settle(engine::Ref<engine::Component> owner, IAdsProvider* provider, const bool* wasRewarded) {
    co_await engine::WaitRealSeconds(WaitSeconds);
    // Checked before the flag and the provider are touched, since both belong to the owner.
    if (!owner.Get()) co_return;
    if (*wasRewarded) {
        provider->VideoSuccessEvent.Raise();
    } else {
        AddToCounter(CanceledVideoKey, 1);
        provider->VideoCaneceledEvent.Raise();
    }
}

void VideoOutcome::AddToCounter(const char* key, int delta) {
    engine::Preferences& prefs = engine::Preferences::Current();
    prefs.SetInt(key, prefs.GetInt(key, 0) + delta);
}

}  // namespace Talvane::HyperCasual
