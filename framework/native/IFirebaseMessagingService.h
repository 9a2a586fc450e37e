#pragma once
#include <map>
#include <string>

#include "engine/Event.h"
#include "framework/core/ICoreService.h"

namespace Strova::Native {

// The native push-messaging plugin as a framework service.
class IFirebaseMessagingService : public virtual ICoreService, public virtual IAsyncCoreService {
public:
    virtual engine::Event<>& MessageReceived() = 0;
    virtual engine::Event<const std::string&>& TokenReceived() = 0;
    // Empty until a token arrives.
    virtual const std::string& PushToken() const = 0;
    virtual bool HasData() const = 0;
    // The data of the notification that opened the app or was received.
    virtual const std::map<std::string, std::string>& GetData() = 0;
    virtual void ClearNotifications() = 0;
    // Reads the extras of the intent that opened the app.
    virtual void Fetch() = 0;
};

}  // namespace Strova::Native
