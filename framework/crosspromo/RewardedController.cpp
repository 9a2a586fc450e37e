/*
 * Creates rewarded ads for placements and brings the web view's events back to them by identifier.
 * An ad enters activeAds when it is handed out and leaves it when its hidden event arrives.
 * HandleAdEvent is static, so it reaches the current controller through Live, which Initialize
 * sets and Deinitialize clears.
 */
#include "framework/crosspromo/RewardedController.h"

#include "framework/core/logger/Log.h"
#include "framework/crosspromo/AdEventData.h"
#include "framework/crosspromo/AdIdentifiers.h"
#include "framework/crosspromo/LiveController.h"

namespace Strova::CrossPromo {

namespace {
LiveController<RewardedController>& Controller() {
    static LiveController<RewardedController> live;
    return live;
}
}  // namespace

std::shared_ptr<RewardedController> RewardedController::Live() { return Controller().Get(); }

// The controller must already be owned by a shared_ptr here; otherwise the weak pointer is empty
// and Live has nothing to return.
void RewardedController::Initialize() { Controller().Set(weak_from_this()); }

void RewardedController::Deinitialize() {
    Controller().Clear(this);
    // The listeners are released but the ads stay in the map.
    for (auto& [id, ad] : activeAds) ad->ReleaseListener();
}

std::shared_ptr<IAd> RewardedController::GetAdForPlacement(const std::string& placement) {
    auto ad = NextReadyAd(placement, true);
    if (!ad) return nullptr;
    // A fresh identifier for each ad keeps two ads made from the same entry apart when their
    // events arrive.
    auto rewarded = std::make_shared<Rewarded>(AdIdentifiers::NewGuid(), ad->localHostAssetUrl, ad->localContentAssetUrl,
                                               InfoFor(placement, *ad));
    // Registered before the caller can show the ad, so its first event already finds it.
    activeAds[rewarded->Identifier()] = rewarded;
    return rewarded;
}

std::shared_ptr<Rewarded> RewardedController::Find(const std::string& id) const {
    auto it = activeAds.find(id);
    return it == activeAds.end() ? nullptr : it->second;
}

void RewardedController::OnAdExecuted(const std::string& id, bool success) {
    if (auto ad = Find(id)) ad->OnAdExecuted(success);
    else Log::Warning("Received an 'executed' event for rewarded which is no longer available.");
}

void RewardedController::OnAdClicked(const std::string& id) {
    if (auto ad = Find(id)) ad->Click();
    else Log::Warning("Received a 'clicked' event for rewarded which is no longer available.");
}

void RewardedController::OnAdHidden(const std::string& id, bool grantReward) {
    // This local pointer keeps the ad alive after the map entry is erased, until its events have
    // been raised.
    auto ad = Find(id);
    if (!ad) {
        Log::Warning("Received a 'hidden' event for rewarded which is no longer available.");
        return;
    }
    // Erased before the hidden events are raised: a second "hidden" for this id ends in the
    // warning above, and the reward is reported once.
    activeAds.erase(id);
    ad->ReleaseListener();
    ad->HideWithResult(grantReward);
}

std::vector<std::string> RewardedController::RegisteredIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, ad] : activeAds) ids.push_back(id);
    return ids;
}

void RewardedController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
    auto live = Live();
    if (!live) {
        Log::Error("[CP] Rewarded event received, but the controller is not set!");
        return;
    }
    if (eventId == "click") live->OnAdClicked(adId);
    else if (eventId == "hidden") live->OnAdHidden(adId, ParseAdEventFlag(data).value_or(false));
    else if (eventId == "shown") live->OnAdExecuted(adId, ParseAdEventFlag(data).value_or(false));
    else Log::Error("[CP] Unrecognized ad event " + eventId + " for rewarded with id " + adId + " and data: " + data);
}

}  // namespace Strova::CrossPromo
