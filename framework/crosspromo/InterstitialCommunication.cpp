/*
 * Turns the web view's four message names into calls on the interstitial controller, using the
 * argument as the ad's identifier.
 */
#include "framework/crosspromo/InterstitialCommunication.h"

#include <algorithm>
#include <string>

#include "framework/core/logger/Log.h"
#include "framework/crosspromo/InterstitialController.h"

namespace Strova::CrossPromo {

// Returns false for an unknown name. A known one counts as handled even when the controller is
// gone, in which case it is only logged.
bool InterstitialCommunication::OnMessage(std::string_view method, std::string_view argument) {
    static const std::string_view methods[] = {"OnAdShown", "OnAdFailedToShow", "OnAdClicked", "OnAdHidden"};
    if (std::find(std::begin(methods), std::end(methods), method) == std::end(methods)) return false;
    const std::string id(argument);
    Log::InfoFormat(std::string("[CP] Managed - ") + std::string(method) + " `{0}`", id);
    // The cast reaches the weak_ptr inside the Transient wrapper.
    auto live = static_cast<std::weak_ptr<InterstitialController>&>(controller).lock();
    if (!live) return true;
    if (method == "OnAdShown") live->OnAdExecuted(id, true);
    else if (method == "OnAdFailedToShow") live->OnAdExecuted(id, false);
    else if (method == "OnAdClicked") live->OnAdClicked(id);
    else live->OnAdHidden(id);
    return true;
}

}  // namespace Strova::CrossPromo
