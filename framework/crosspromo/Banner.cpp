/*
 * Passes a house banner's show, hide and unload on to the banner web view's native class; the
 * answers come back through BannerController, matched by identifier.
 */
#include "framework/crosspromo/Banner.h"

#include "framework/core/logger/Log.h"
#include "platform/NativeBridge.h"
#include "platform/WebViews.h"

namespace Strova::CrossPromo {

using platform::NativeBridge;
using platform::WebViews;

void Banner::Show() {
    if (!CheckUsable()) return;
    LogShow("banner");
    NativeBridge::CallStatic(WebViews::BannerClass, "ShowBanner", {identifier, localHostAssetUrl, DisplayContentJson()});
}

void Banner::Hide() {
    Log::Info("[CP] Hide banner");
    NativeBridge::CallStatic(WebViews::BannerClass, "HideBanner");
    // Raised at once, without waiting for the web view to confirm.
    Hidden().Raise();
}

void Banner::Destroy() {
    isDestroyed = true;
    NativeBridge::CallStatic(WebViews::BannerClass, "UnloadBanner");
}

}  // namespace Strova::CrossPromo
