/*
 * Shows an interstitial by passing its identifier, host page and display content to the native web
 * view class.
 */
#include "framework/crosspromo/Interstitial.h"

#include "platform/NativeBridge.h"
#include "platform/WebViews.h"

namespace Strova::CrossPromo {

void Interstitial::Show() {
    // The captured shared_ptr keeps the ad alive until the task has run.
    auto self = std::static_pointer_cast<Interstitial>(shared_from_this());
    ShowInTask("house interstitial show", [self] {
        if (!self->CheckUsable()) return;
        self->LogShow("interstitial");
        platform::NativeBridge::CallStatic(platform::WebViews::InterstitialClass, "ShowInterstitial",
                                           {self->identifier, self->localHostAssetUrl, self->DisplayContentJson()});
    });
}

void Interstitial::Hide() {
    // Listeners run while the ad still counts as usable.
    Hidden().Raise();
    isDestroyed = true;
}

}  // namespace Strova::CrossPromo
