/*
 * Obtains a cross-promotion ad and holds it together with its event subscriptions. Keep subscribes
 * the given handlers and Destroy removes them through the stored keys, so at most one ad is held
 * at a time.
 */
#include "sdk/HouseAd.h"

#include "framework/core/Core.h"
#include "framework/crosspromo/CrossPromoService.h"

namespace Talvane::HyperCasual {

std::shared_ptr<Strova::CrossPromo::IAd> HouseAd::Fetch(Strova::CrossPromo::AdUnit unit) {
    auto service = Strova::Core::GetService<Strova::CrossPromo::CrossPromoService>();
    return service ? service->GetAd(unit) : nullptr;
}

void HouseAd::Keep(std::shared_ptr<Strova::CrossPromo::IAd> ad, Handlers handlers) {
    // The previous ad goes first, while the stored keys still belong to it. Passing null therefore
    // just drops the current ad.
    Destroy();
    _ad = std::move(ad);
    if (!_ad) return;
    // A handler left empty is not subscribed and gets a default key.
    auto add = [](engine::Event<>& event, std::function<void()>& fn) {
        return fn ? event.Add(engine::Event<>::Handler(std::move(fn))) : engine::EventKey{};
    };
    _clicked = add(_ad->Clicked(), handlers.clicked);
    _shown = add(_ad->Shown(), handlers.shown);
    _hidden = add(_ad->Hidden(), handlers.hidden);
    _failed = add(_ad->ShowFailed(), handlers.showFailed);
}

void HouseAd::Destroy() {
    if (!_ad) return;
    // The member is emptied before the ad is touched, so a nested call to Destroy returns at once
    // and IsLoaded is already false.
    std::shared_ptr<Strova::CrossPromo::IAd> ad = std::move(_ad);
    _ad.reset();
    ad->Clicked().Remove(_clicked);
    ad->Shown().Remove(_shown);
    ad->Hidden().Remove(_hidden);
    ad->ShowFailed().Remove(_failed);
    ad->Destroy();
}

}  // namespace Talvane::HyperCasual
