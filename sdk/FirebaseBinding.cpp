/*
 * Forwards analytics calls to static methods of the Java class, checking for HMS-only devices
 * before events, consent and user properties. Once-only events are remembered in the preferences,
 * and the app instance id is read from what FirebaseManager last received.
 */
#include "sdk/FirebaseBinding.h"

#include "engine/Preferences.h"
#include "platform/NativeBridge.h"
#include "sdk/AndroidUtils.h"
#include "sdk/FirebaseManager.h"

namespace Talvane::HyperCasual {

using platform::NativeBridge;

void FirebaseBinding::LogEvent(const std::string& name) {
    if (AndroidUtils::IsHmsOnly()) return;
    NativeBridge::CallStatic(JavaClass, "logEvent", {name});
}

void FirebaseBinding::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    if (AndroidUtils::IsHmsOnly()) return;
    // The bundle handle belongs to this method: it must live through the call that passes it and
    // is released afterwards.
    platform::NativeHandle bundle = AndroidUtils::CreateAndroidBundleFromDictionary(parameters);
    platform::NativeArgs args;
    args.reserve(2);
    args.emplace_back(name);
    args.emplace_back(bundle);
    NativeBridge::CallStatic(JavaClass, "logEvent", args);
    if (bundle) NativeBridge::Release(bundle);
}

// The stored flag is checked and set before sending, so a repeated name stops here. For example,
// "start" is kept under "event_start_tracked".
void FirebaseBinding::LogEventOnce(const std::string& name) {
    engine::Preferences& prefs = engine::Preferences::Current();
    const std::string key = TrackedKey(name);
    if (prefs.GetInt(key, 0) != 0) return;
    prefs.SetInt(key, 1);
    LogEvent(name);
}

void FirebaseBinding::SetConsent(bool consent) {
    if (AndroidUtils::IsHmsOnly()) return;
    NativeBridge::CallStatic(JavaClass, "setConsent", {consent});
}

void FirebaseBinding::SetProperty(const std::string& name, const std::string& value) {
    if (AndroidUtils::IsHmsOnly()) return;
    NativeBridge::CallStatic(JavaClass, "setUserProperty", {name, value});
}

void FirebaseBinding::RequestAppInstanceId() { NativeBridge::CallStatic(JavaClass, "getAppInstanceId"); }

// Does not ask the plugin: the result is empty until the reply to RequestAppInstanceId has
// arrived.
std::string FirebaseBinding::GetAppInstanceId() { return FirebaseManager::AppInstanceId(); }

void FirebaseBinding::RegisterNotification() { NativeBridge::CallStatic(JavaClass, "registerNotification"); }

}  // namespace Talvane::HyperCasual
