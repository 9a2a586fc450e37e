/*
 * Hands a rewarded video to the Java web view and records how it closed. Show passes the
 * identifier and a listener handle, by which later events find their way back to this ad.
 */
#include "framework/crosspromo/Rewarded.h"

#include "platform/NativeBridge.h"
#include "platform/WebViews.h"

namespace Strova::CrossPromo {

void Rewarded::Show() {
    // The captured pointer keeps the ad alive until the task has run.
    auto self = std::static_pointer_cast<Rewarded>(shared_from_this());
    ShowInTask("house rewarded show", [self] {
        if (!self->CheckUsable()) return;
        self->LogShow("rewarded");
        // Replacing the listener destroys an earlier one, which releases its handle.
        self->_listener = std::make_unique<RewardedAndroidListner>();
        platform::NativeBridge::CallStatic(platform::WebViews::RewardedClass, "ShowRewarded",
                                           {self->identifier, self->localHostAssetUrl, self->DisplayContentJson(),
                                            self->_listener->Handle()});
    });
}

void Rewarded::HideWithResult(bool grantReward) {
    // The result and the destroyed flag are set before the events, so handlers already read the
    // final state.
    _grantReward = grantReward;
    isDestroyed = true;
    HiddenWithResult.Raise(grantReward);
    Hidden().Raise();
}

}  // namespace Strova::CrossPromo
