/*
 * Stores the app instance id from the plugin's message, replacing any earlier one, and declines
 * other messages.
 */
#include "sdk/FirebaseManager.h"

namespace Talvane::HyperCasual {

bool FirebaseManager::OnMessage(std::string_view method, std::string_view argument) {
    if (method != "AppInstanceIdReceived") return false;
    _appInstanceId = std::string(argument);
    return true;
}

}  // namespace Talvane::HyperCasual
