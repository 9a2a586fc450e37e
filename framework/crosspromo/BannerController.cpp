/*
 * Hands out banners for placements and registers each under a fresh identifier, so that the web
 * view's answers can find it again. The answers arrive either as messages through the
 * BannerCommunication receiver or as event triples through HandleAdEvent, and both end in the same
 * handlers. Initialize connects this controller to the two routes and Deinitialize disconnects it.
 * A banner stays registered until its unloaded answer arrives.
 */
#include "framework/crosspromo/BannerController.h"

#include "framework/core/NativeProxyUtility.h"
#include "framework/core/logger/Log.h"
#include "framework/crosspromo/AdEventData.h"
#include "framework/crosspromo/AdIdentifiers.h"
#include "framework/crosspromo/BannerCommunication.h"
#include "framework/crosspromo/LiveController.h"

namespace Strova::CrossPromo {

namespace {
LiveController<BannerController>& Controller() {
    static LiveController<BannerController> live;
    return live;
}
std::mutex sizeMutex;
engine::Vec2 supportedBannerSize;
}  // namespace

engine::Vec2 BannerController::GetSupportedBannerSize() {
    std::lock_guard lock(sizeMutex);
    // Zero on both axes means not set: after a set to {0, 0} the next read gives 320 × 50 again,
    // while {0, 90} is kept.
    if (supportedBannerSize.x == 0 && supportedBannerSize.y == 0) supportedBannerSize = {320, 50};
    return supportedBannerSize;
}

void BannerController::SetSupportedBannerSize(engine::Vec2 size) {
    std::lock_guard lock(sizeMutex);
    supportedBannerSize = size;
}

std::shared_ptr<BannerController> BannerController::Live() { return Controller().Get(); }

void BannerController::Initialize() {
    Controller().Set(weak_from_this());
    // Called for its side effect of filling in the default size.
    GetSupportedBannerSize();
    auto& receiver = NativeProxyUtility::GetOrAddNativeProxy<BannerCommunication>(ReceiverName);
    receiver.controller = weak_from_this();
}

void BannerController::Deinitialize() {
    Controller().Clear(this);
    // Emptied before removal, so a message that still reaches the receiver finds no controller.
    if (auto* receiver = NativeProxyUtility::GetNativeProxy<BannerCommunication>(ReceiverName))
        receiver->controller = std::weak_ptr<BannerController>();
    NativeProxyUtility::RemoveNativeProxy<BannerCommunication>(ReceiverName);
}

std::shared_ptr<IAd> BannerController::GetAdForPlacement(const std::string& placement) {
    auto ad = NextReadyAd(placement, true);
    if (!ad) return nullptr;
    // The new identifier tells apart two banners made from the same ad.
    auto banner = std::make_shared<Banner>(AdIdentifiers::NewGuid(), ad->localHostAssetUrl, ad->localContentAssetUrl,
                                           InfoFor(placement, *ad));
    banners[banner->Identifier()] = banner;
    return banner;
}

std::shared_ptr<Banner> BannerController::Find(const std::string& id) const {
    auto it = banners.find(id);
    return it == banners.end() ? nullptr : it->second;
}

void BannerController::OnAdExecuted(const std::string& id, bool success) {
    // The shared pointer keeps the banner alive through the call, even if its entry is erased
    // meanwhile.
    if (auto banner = Find(id)) banner->OnBannerExecuted(success);
}

void BannerController::OnAdClicked(const std::string& id) {
    if (auto banner = Find(id)) banner->Click();
}

void BannerController::OnAdOverriden(const std::string& id) {
    auto banner = Find(id);
    if (!banner) return;
    Log::Warning("[CP] You've shown another banner w/o properly destroying previous banner.");
    // Only marked here; the entry is erased by the unloaded answer.
    banner->MarkDestroyed();
}

void BannerController::OnBannerUnloaded(const std::string& id) { banners.erase(id); }

std::vector<std::string> BannerController::RegisteredIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, banner] : banners) ids.push_back(id);
    return ids;
}

void BannerController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
    auto live = Live();
    if (!live) {
        Log::Error("[CP] Banner event received, but the controller is not set!");
        return;
    }
    // For "shown", data carries the success flag, and data that gives no flag counts as a failed
    // show. "hidden" is only logged, since Banner::Hide raises Hidden itself.
    if (eventId == "click") live->OnAdClicked(adId);
    else if (eventId == "hidden") Log::Info("[CP] Banner hidden.");
    else if (eventId == "shown") live->OnAdExecuted(adId, ParseAdEventFlag(data).value_or(false));
    else if (eventId == "override") live->OnAdOverriden(adId);
    else if (eventId == "unloaded") live->OnBannerUnloaded(adId);
    else Log::Error("[CP] Unrecognized ad event " + eventId + " for banner with id " + adId + " and data: " + data);
}

}  // namespace Strova::CrossPromo
