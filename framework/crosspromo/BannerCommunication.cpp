/*
 * Turns the banner web view's named messages into calls on the live BannerController, with the
 * message argument as the banner identifier.
 */
#include "framework/crosspromo/BannerCommunication.h"

#include <algorithm>
#include <string>

#include "framework/core/logger/Log.h"
#include "framework/crosspromo/BannerController.h"

namespace Strova::CrossPromo {

bool BannerCommunication::OnMessage(std::string_view method, std::string_view argument) {
    static const std::string_view methods[] = {"OnBannerShown", "OnBannerFailedToShow", "OnBannerClicked",
                                               "OnBannerOverriden", "OnBannerUnloaded"};
    if (std::find(std::begin(methods), std::end(methods), method) == std::end(methods)) return false;
    const std::string id(argument);
    Log::InfoFormat(std::string("[CP] Managed - ") + std::string(method) + " `{0}`", id);
    auto live = static_cast<std::weak_ptr<BannerController>&>(controller).lock();
    // A known message still counts as handled when the controller is gone.
    if (!live) return true;
    // The list above leaves OnBannerUnloaded as the only name for the last branch; a name added
    // there needs its own branch here.
    if (method == "OnBannerShown") live->OnAdExecuted(id, true);
    else if (method == "OnBannerFailedToShow") live->OnAdExecuted(id, false);
    else if (method == "OnBannerClicked") live->OnAdClicked(id);
    else if (method == "OnBannerOverriden") live->OnAdOverriden(id);
    else live->OnBannerUnloaded(id);
    return true;
}

}  // namespace Strova::CrossPromo
