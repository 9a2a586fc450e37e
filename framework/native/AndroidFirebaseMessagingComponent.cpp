/*
 * Routes the plugin's named callbacks to the messaging service, with the argument carrying the
 * token or the message JSON.
 */
#include "framework/native/AndroidFirebaseMessagingComponent.h"

#include <string>

#include "framework/core/logger/Log.h"
#include "framework/native/AndroidFirebaseMessagingService.h"

namespace TLSDK::FirebaseMessaging::Android {

bool AndroidFirebaseMessagingComponent::OnMessage(std::string_view method, std::string_view argument) {
    // False tells the caller that the name is not one handled here.
    if (method != "OnTokenFetchSucceeded" && method != "OnTokenFetchFailed" && method != "OnMessageReceived") return false;
    Strova::Log::InfoFormat("{0}::{1}", "AndroidFirebaseMessagingComponent", std::string(method));
    auto service = Service.lock();
    // The service is held weakly, so a callback may outlive it; the message then counts as handled
    // and is dropped.
    if (!service) return true;
    if (method == "OnTokenFetchSucceeded") {
        service->OnTokenFetchSucceeded(std::string(argument));
    } else if (method == "OnTokenFetchFailed") {
        service->OnTokenFetchFailed();
    } else {
        Strova::Log::InfoFormat("Message JSON:\n{0}", std::string(argument));
        service->OnMessageReceived(argument);
    }
    return true;
}

}  // namespace TLSDK::FirebaseMessaging::Android
