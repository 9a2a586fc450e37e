#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "framework/native/IFirebaseMessagingService.h"
#include "framework/native/NativeService.h"

namespace TLSDK::FirebaseMessaging::Android {

// Push messaging through the publisher's native plugin. At start it names its receiver object
// (read from the plugin class), asks for the token and reads the intent that opened the app; the
// token and messages arrive later through AndroidFirebaseMessagingComponent. A message id is
// handled once. On an HMS-only device the plugin is never contacted.
class AndroidFirebaseMessagingService : public Strova::Native::NativeService,
                                        public Strova::Native::IFirebaseMessagingService,
                                        public std::enable_shared_from_this<AndroidFirebaseMessagingService> {
public:
    static constexpr const char* INTENT_EXTRAS_MESSAGE_ID = "google.message_id";
    static constexpr const char* JavaClassName = "com.talvane.plugins.firebase.messaging.TLFirebaseMessagingService";
    static constexpr const char* ReceiverNameField = "RECEIVER_NAME";
    static constexpr const char* DataKeyPrefix = "talvane.";

    engine::Event<>& MessageReceived() override { return _messageReceived; }
    engine::Event<const std::string&>& TokenReceived() override { return _tokenReceived; }
    const std::string& PushToken() const override { return pushToken; }
    bool HasData() const override { return !notificationData.empty(); }
    const std::map<std::string, std::string>& GetData() override;
    void ClearNotifications() override;
    void Fetch() override;

    // The plugin's answers.
    void OnTokenFetchSucceeded(const std::string& token);
    void OnTokenFetchFailed();
    void OnMessageReceived(std::string_view json);

    const std::string& ReceiverObjectName() const { return receiverObjectName; }

protected:
    void Start() override;
    void Stop() override;

private:
    // True the first time the id is seen (an empty id is always new).
    bool FirstTime(const std::string& messageId);

    engine::Event<> _messageReceived;
    engine::Event<const std::string&> _tokenReceived;
    std::string pushToken;
    bool javaClass = false;  // the plugin class is in use
    std::string receiverObjectName;
    std::map<std::string, std::string> notificationData;
    std::set<std::string> processedNotifications;
};

}  // namespace TLSDK::FirebaseMessaging::Android
