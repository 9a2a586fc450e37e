/*
 * Hands the click-tracking URL to the platform's opener and returns an already finished task; an
 * empty URL gives false, meaning not handled.
 */
#include "framework/crosspromo/DefaultClickTarget.h"

#include "platform/UrlOpener.h"

namespace Strova::CrossPromo {

engine::Task<bool> DefaultClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo adInfo) {
    if (adInfo.clickTrackingUrl.empty()) return engine::Task<bool>::FromResult(false);
    return engine::Task<bool>::FromResult(platform::UrlOpener::OpenUrl(adInfo.clickTrackingUrl));
}

}  // namespace Strova::CrossPromo
