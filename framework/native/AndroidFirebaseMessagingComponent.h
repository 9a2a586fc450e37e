#pragma once
#include <memory>

#include "engine/Component.h"

namespace TLSDK::FirebaseMessaging::Android {

class AndroidFirebaseMessagingService;

// Receives the push plugin's messages on its native proxy object and hands them to the service.
class AndroidFirebaseMessagingComponent : public engine::Component {
public:
    ENGINE_COMPONENT(AndroidFirebaseMessagingComponent)
    std::weak_ptr<AndroidFirebaseMessagingService> Service;

protected:
    bool OnMessage(std::string_view method, std::string_view argument) override;
};

}  // namespace TLSDK::FirebaseMessaging::Android
