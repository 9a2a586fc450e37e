#pragma once
#include <string>

#include "sdk/AnalyticsParameters.h"

namespace Talvane::HyperCasual {

// The native analytics plugin. Events and properties are skipped on HMS-only devices.
class FirebaseBinding {
public:
    static constexpr const char* JavaClass = "com.talvane.sdk.firebase.core.Analytics";

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const AnalyticsParameters& parameters);
    // Once per installation: only while "event_<name>_tracked" is 0, which it sets to 1 first
    // (also on HMS-only devices).
    static void LogEventOnce(const std::string& name);
    static void SetConsent(bool consent);
    static void SetProperty(const std::string& name, const std::string& value);
    // The id arrives later as "AppInstanceIdReceived" to "FirebaseManager".
    static void RequestAppInstanceId();
    static std::string GetAppInstanceId();
    static void RegisterNotification();

    static std::string TrackedKey(const std::string& name) { return "event_" + name + "_tracked"; }
};

}  // namespace Talvane::HyperCasual
