/*
 * Collects push tokens and notification data from two sources: callbacks relayed by the proxy
 * component, and the extras of the activity's intent. Start prepares the proxy before it asks for
 * a token, then reads the extras. Both message paths pass through FirstTime, so a notification
 * seen in the intent and again in a callback is reported once if it has an id. Handlers of
 * MessageReceived then read the stored data through GetData.
 */
#include "framework/native/AndroidFirebaseMessagingService.h"

#include <vector>

#include "engine/Json.h"
#include "framework/core/NativeProxyUtility.h"
#include "framework/core/logger/Log.h"
#include "framework/native/AndroidDevice.h"
#include "framework/native/AndroidFirebaseMessagingComponent.h"
#include "platform/CurrentActivity.h"
#include "platform/HeldHandle.h"
#include "platform/NativeBridge.h"

namespace TLSDK::FirebaseMessaging::Android {

using platform::NativeBridge;
using platform::NativeHandle;
using platform::NativeValue;
using Strova::Log;

namespace {
// Releases a handle when it goes out of scope.
using Held = platform::HeldHandle;

// A value that is not already a string is treated as a Java object and converted with its
// toString; Held releases the handle on return, and a value without an object gives an empty
// string.
std::string ToText(const NativeValue& value) {
    if (value.GetKind() == NativeValue::Kind::String) return value.AsString();
    Held object(value);
    return object ? NativeBridge::Call(object.handle, "toString").AsString() : std::string();
}
}  // namespace

void AndroidFirebaseMessagingService::Start() {
    if (!Strova::Native::AndroidDevice::IsHmsOnly()) {
        javaClass = true;
        receiverObjectName = NativeBridge::GetStatic(JavaClassName, ReceiverNameField).AsString();
        if (receiverObjectName.empty()) {
            Log::ErrorFormat("{0}: the push plugin names no receiver; no token or message can arrive", ClassName());
        } else {
            // A weak reference keeps the proxy component from extending the service's life. It is
            // empty unless a shared_ptr owns the service, and the component would then drop every
            // callback.
            std::weak_ptr<AndroidFirebaseMessagingService> self = weak_from_this();
            Strova::NativeProxyUtility::GetOrAddNativeProxy<AndroidFirebaseMessagingComponent>(
                receiverObjectName,
                [self](AndroidFirebaseMessagingComponent& component, const std::vector<engine::Component*>&) {
                    component.Service = self;
                },
                {});
        }
        // Asked for after the proxy is in place, so the answer has an object to arrive at.
        NativeBridge::CallStatic(JavaClassName, "fetchToken");
    }
    // Launch extras are read at once: a notification may have opened the app.
    Fetch();
}

// The token, stored data and seen ids survive a stop, so a restart does not report the same launch
// notification again if it has an id.
void AndroidFirebaseMessagingService::Stop() {
    if (!javaClass) return;
    if (!receiverObjectName.empty())
        Strova::NativeProxyUtility::RemoveNativeProxy<AndroidFirebaseMessagingComponent>(receiverObjectName);
    javaClass = false;
}

const std::map<std::string, std::string>& AndroidFirebaseMessagingService::GetData() {
    Log::InfoFormat("{0}::GetData", ClassName());
    return notificationData;
}

void AndroidFirebaseMessagingService::ClearNotifications() {
    Log::InfoFormat("{0}::ClearNotifications", ClassName());
    if (javaClass) NativeBridge::CallStatic(JavaClassName, "clearNotifications");
}

bool AndroidFirebaseMessagingService::FirstTime(const std::string& messageId) {
    if (messageId.empty()) return true;
    // insert reports false in second for an id already in the set, so the test and the recording
    // are one step.
    return processedNotifications.insert(messageId).second;
}

// Runs on HMS-only devices too, as it needs the activity and not the plugin. During Start a launch
// message raises MessageReceived before Initialize marks the service initialised.
void AndroidFirebaseMessagingService::Fetch() {
    Log::InfoFormat("{0}::ProcessIntentExtras", ClassName());
    Held activity(NativeBridge::GetStatic(platform::CurrentActivity::ClassName, platform::CurrentActivity::Field));
    Held extras(activity ? NativeBridge::Call(activity.handle, "getIntentExtras") : NativeValue());
    if (!extras) {
        Log::Info("Intent extras null");
        return;
    }
    Log::InfoFormat("Intent extras size: {0}", NativeBridge::Call(extras.handle, "size").AsInt());
    Held keySet(NativeBridge::Call(extras.handle, "keySet"));
    Held keys(keySet ? NativeBridge::Call(keySet.handle, "toArray") : NativeValue());
    // No key array gives a count of 0, so the loop is skipped and nothing is stored.
    int32_t count = keys ? NativeBridge::CallStatic(platform::CurrentActivity::ArrayClassName, "getLength", {keys.handle}).AsInt()
                         : 0;
    bool carriesMessage = false;
    std::string messageId;
    std::map<std::string, std::string> data;
    for (int32_t i = 0; i < count; ++i) {
        std::string key = ToText(NativeBridge::CallStatic(platform::CurrentActivity::ArrayClassName, "get", {keys.handle, i}));
        std::string value = ToText(NativeBridge::Call(extras.handle, "get", {key}));
        if (key == INTENT_EXTRAS_MESSAGE_ID) {
            carriesMessage = true;
            messageId = value;
        }
        // Keys are stored with their prefix: "talvane.offer" stays "talvane.offer" in the map.
        // Other extras are left out.
        if (key.rfind(DataKeyPrefix, 0) == 0) {
            data[key] = value;
            Log::InfoFormat("Intent extras {0} = {1}", key, value);
        }
    }
    // Extras without the message id key leave the stored data alone. With id "m1", the first Fetch
    // stores and reports; a second one stops here.
    if (!carriesMessage || !FirstTime(messageId)) return;
    Log::Info("Intent extras contain message, storing data");
    // Replaces the whole map, whereas OnMessageReceived merges into it.
    notificationData = std::move(data);
    _messageReceived.Raise();
}

void AndroidFirebaseMessagingService::OnTokenFetchSucceeded(const std::string& token) {
    Succeed();
    // Stored before the event, so a handler that reads PushToken sees the new token.
    pushToken = token;
    _tokenReceived.Raise(token);
}

void AndroidFirebaseMessagingService::OnTokenFetchFailed() {
    // Initialize ends by marking the service initialised, so a failure that arrives later raises
    // no event.
    if (!IsInitialized()) InitializationFailed().Raise();
}

void AndroidFirebaseMessagingService::OnMessageReceived(std::string_view json) {
    std::string error;
    std::optional<engine::Json> message = engine::ParseJson(json, &error);
    if (!message || !message->is_object()) {
        Log::WarningFormat("{0}: a push message that is not a JSON object was ignored ({1})", ClassName(),
                           message ? std::string("not an object") : error);
        return;
    }
    auto data = message->find("data");
    if (data != message->end() && !data->is_object()) {
        Log::WarningFormat("{0}: a push message whose \"data\" is not an object was ignored", ClassName());
        return;
    }
    std::string messageId;
    // The top-level id wins over the one inside data. Malformed messages have returned by now, so
    // their ids are not recorded as seen.
    if (auto id = message->find("messageId"); id != message->end()) messageId = engine::TextForm(*id);
    else if (data != message->end() && data->contains(INTENT_EXTRAS_MESSAGE_ID))
        messageId = engine::TextForm((*data)[INTENT_EXTRAS_MESSAGE_ID]);
    if (!FirstTime(messageId)) return;
    if (data != message->end())
        for (auto it = data->begin(); it != data->end(); ++it) {
            std::string value = engine::TextForm(it.value());
            // Merges by key: stored a=1, b=2 and incoming b=3 leave a=1, b=3. A message without
            // data still raises the event below.
            notificationData[it.key()] = value;
            Log::InfoFormat("Notification data {0} = {1}", it.key(), value);
        }
    _messageReceived.Raise();
}

}  // namespace TLSDK::FirebaseMessaging::Android
