/*
 * Walks from the current Android activity to its package manager to a launch intent, one bridge
 * call per step, and holds each returned handle in a HeldHandle.
 */
#include "framework/crosspromo/LocalAdFilter.h"

#include "platform/CurrentActivity.h"
#include "platform/HeldHandle.h"
#include "platform/NativeBridge.h"

namespace Strova::CrossPromo {

using platform::HeldHandle;
using platform::NativeBridge;

bool LocalAdFilter::CanShowAd(const AdFilterArgs& args) {
    try {
        HeldHandle activity(NativeBridge::GetStatic(platform::CurrentActivity::ClassName, platform::CurrentActivity::Field));
        if (!activity) return true;
        HeldHandle manager(NativeBridge::Call(activity.handle, "getPackageManager"));
        if (!manager) return true;
        HeldHandle intent(NativeBridge::Call(manager.handle, "getLaunchIntentForPackage", {args.bundleId}));
        // A found intent refuses the ad; a package without a launchable activity yields none, so
        // its ad is allowed.
        return !intent;
    } catch (const std::exception&) {
        return true;
    }
}

}  // namespace Strova::CrossPromo
