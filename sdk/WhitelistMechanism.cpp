/*
 * Asks Android's package manager through the native bridge whether an app can be launched, and
 * keeps the shared instance in a function-local static reference.
 */
#include "sdk/WhitelistMechanism.h"

#include "engine/Object.h"
#include "platform/NativeBridge.h"
#include "sdk/AndroidUtils.h"

namespace Talvane::HyperCasual {

using platform::NativeBridge;
using platform::NativeHandle;

namespace {
engine::Ref<WhitelistMechanism>& InstanceRef() {
    static engine::Ref<WhitelistMechanism> instance;
    return instance;
}
}  // namespace

WhitelistMechanism* WhitelistMechanism::Instance() { return InstanceRef().Get(); }
void WhitelistMechanism::SetInstance(WhitelistMechanism* instance) { InstanceRef() = engine::Ref<WhitelistMechanism>(instance); }

bool WhitelistMechanism::HasApp(const std::string& package) const {
    NativeHandle activity = AndroidUtils::CurrentActivity();
    if (!activity) return false;
    NativeHandle manager = NativeBridge::Call(activity, "getPackageManager").AsHandle();
    // Each handle is released as soon as the next call has used it and before that call's result
    // is tested, so the early returns leave none held.
    NativeBridge::Release(activity);
    if (!manager) return false;
    NativeHandle intent = NativeBridge::Call(manager, "getLaunchIntentForPackage", {package}).AsHandle();
    NativeBridge::Release(manager);
    // An installed app with nothing to launch gives no intent either, and so counts as not
    // installed.
    if (!intent) return false;
    NativeBridge::Release(intent);
    return true;
}

}  // namespace Talvane::HyperCasual
