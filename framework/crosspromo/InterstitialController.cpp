/*
 * Creates interstitials and keeps them in a register by identifier, so that native events, which
 * carry only that identifier, find their ad. Events arrive either through the receiver component
 * or through HandleAdEvent, and both end in the same three handlers. Initialize must run first, as
 * it publishes the live controller and connects the receiver. An entry stays until its hidden
 * event.
 */
#include "framework/crosspromo/InterstitialController.h"

#include "framework/core/NativeProxyUtility.h"
#include "framework/core/logger/Log.h"
#include "framework/crosspromo/AdEventData.h"
#include "framework/crosspromo/AdIdentifiers.h"
#include "framework/crosspromo/InterstitialCommunication.h"
#include "framework/crosspromo/LiveController.h"

namespace Strova::CrossPromo {

namespace {
LiveController<InterstitialController>& Controller() {
    static LiveController<InterstitialController> live;
    return live;
}
}  // namespace

std::shared_ptr<InterstitialController> InterstitialController::Live() { return Controller().Get(); }

void InterstitialController::Initialize() {
    // Only weak pointers are handed out, so neither the static holder nor the receiver keeps the
    // controller alive.
    Controller().Set(weak_from_this());
    auto& receiver = NativeProxyUtility::GetOrAddNativeProxy<InterstitialCommunication>(ReceiverName);
    receiver.controller = weak_from_this();
}

void InterstitialController::Deinitialize() {
    Controller().Clear(this);
    // The receiver may already be gone, hence the test; it is disconnected before removal so a
    // late message finds no controller.
    if (auto* receiver = NativeProxyUtility::GetNativeProxy<InterstitialCommunication>(ReceiverName))
        receiver->controller = std::weak_ptr<InterstitialController>();
    NativeProxyUtility::RemoveNativeProxy<InterstitialCommunication>(ReceiverName);
}

std::shared_ptr<IAd> InterstitialController::GetAdForPlacement(const std::string& placement) {
    auto ad = NextReadyAd(placement, true);
    if (!ad) return nullptr;
    auto interstitial = std::make_shared<Interstitial>(AdIdentifiers::NewGuid(), ad->localHostAssetUrl,
                                                       ad->localContentAssetUrl, InfoFor(placement, *ad));
    // The register shares ownership, so the ad survives until it is hidden even if the caller
    // drops its pointer.
    activeAds[interstitial->Identifier()] = interstitial;
    return interstitial;
}

std::shared_ptr<Interstitial> InterstitialController::Find(const std::string& id) const {
    auto it = activeAds.find(id);
    return it == activeAds.end() ? nullptr : it->second;
}

void InterstitialController::OnAdExecuted(const std::string& id, bool success) {
    if (auto ad = Find(id)) ad->OnAdExecuted(success);
    else Log::Warning("Received an 'executed' event for interstitial which is no longer available.");
}

void InterstitialController::OnAdClicked(const std::string& id) {
    if (auto ad = Find(id)) ad->Click();
    else Log::Warning("Received a 'clicked' event for interstitial which is no longer available.");
}

void InterstitialController::OnAdHidden(const std::string& id) {
    auto ad = Find(id);
    if (!ad) {
        Log::Warning("Received a 'hidden' event for interstitial which is no longer available.");
        return;
    }
    // Erased before listeners run, so they no longer find the ad in the register; the local
    // pointer keeps it alive for the two calls below.
    activeAds.erase(id);
    ad->Hidden().Raise();
    ad->MarkDestroyed();
}

std::vector<std::string> InterstitialController::RegisteredIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, ad] : activeAds) ids.push_back(id);
    return ids;
}

// Works on the live controller, not on this instance, and logs an error if there is none.
void InterstitialController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
    auto live = Live();
    if (!live) {
        Log::Error("[CP] Interstitial event received, but the controller is not set!");
        return;
    }
    if (eventId == "click") live->OnAdClicked(adId);
    else if (eventId == "hidden") live->OnAdHidden(adId);
    else if (eventId == "shown") live->OnAdExecuted(adId, ParseAdEventFlag(data).value_or(false));
    else Log::Error("[CP] Unrecognized ad event " + eventId + " for interstitial with id " + adId + " and data: " + data);
}

}  // namespace Strova::CrossPromo
