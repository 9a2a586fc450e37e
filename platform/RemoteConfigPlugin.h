#pragma once

namespace platform {

// Stands in for the publisher's remote-configuration plugin, the Java class
// "com.talvane.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig": getInstance() hands out the
// plugin object (initialize(int), fetch(), getRemoteConfigs()). It answers the object
// "FirebaseRemoteConfig" by message, as the device profile's "remoteConfig" says: the outcome of
// initialize after 0.1 s; per fetch the next entry of "fetches" (the last repeats) after its
// latency, or with "url" the answer of a GET of that address. Values go out by the list path
// (OnFetchSucceeded, then getRemoteConfigs: a list of elements with "key" and "value") or the
// JSON path (ConfigJsonReceiver with the values as one JSON object).
class RemoteConfigPlugin {
public:
    static constexpr const char* ClassName = "com.talvane.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
    static constexpr const char* ReceiverName = "FirebaseRemoteConfig";
    static constexpr double InitializeLatencySeconds = 0.1;
    static void Install();
};

}  // namespace platform
