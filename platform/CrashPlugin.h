#pragma once

namespace platform {

// Stands in for the publisher's crash-reporting plugin, the Java class
// "com.talvane.sdk.firebase.FCrashlytics": setCustomKey, logMessage, setUserId, logException,
// setCrashlyticsCollectionEnabled and crashTest are only journaled; crashTest never ends the process.
class CrashPlugin {
public:
    static constexpr const char* ClassName = "com.talvane.sdk.firebase.FCrashlytics";
    static void Install();
};

}  // namespace platform
