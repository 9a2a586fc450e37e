#pragma once

namespace platform {

// Stands in for the publisher's push-messaging plugin, the Java class
// "com.talvane.plugins.firebase.messaging.TLFirebaseMessagingService". Its static field
// "RECEIVER_NAME" names the object it messages ("TLFirebaseMessagingReceiver"). fetchToken()
// answers after the profile's push latency with "OnTokenFetchSucceeded" (the token) or
// "OnTokenFetchFailed", or not at all ("silent", or no token); from the first fetchToken on, each
// of the profile's push messages arrives at its time (seconds since the start) as
// "OnMessageReceived" with its JSON text. clearNotifications() is only journaled.
class PushPlugin {
public:
    static constexpr const char* ClassName = "com.talvane.plugins.firebase.messaging.TLFirebaseMessagingService";
    static constexpr const char* ReceiverField = "RECEIVER_NAME";
    static constexpr const char* ReceiverName = "TLFirebaseMessagingReceiver";
    static void Install();
};

}  // namespace platform
