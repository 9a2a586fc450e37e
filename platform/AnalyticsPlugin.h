#pragma once

namespace platform {

// Stands in for the publisher's analytics plugin, the Java class
// "com.talvane.sdk.firebase.core.Analytics" (static methods logEvent(name[, bundle]), setConsent,
// setUserProperty, getAppInstanceId, registerNotification), and for "android.os.Bundle" (new,
// then putString/putBoolean/putInt/putLong/putFloat/putDouble). Each event logged also becomes an
// "analytics" event {"event", "params": {name: {kind: value}}} in the order the bundle was filled,
// each user property {"property", "value"}. The app-instance id arrives after the profile's
// latency as the message "AppInstanceIdReceived" to the object "FirebaseManager".
class AnalyticsPlugin {
public:
    static constexpr const char* ClassName = "com.talvane.sdk.firebase.core.Analytics";
    static constexpr const char* BundleClassName = "android.os.Bundle";
    static constexpr const char* ReceiverName = "FirebaseManager";
    static void Install();
};

}  // namespace platform
