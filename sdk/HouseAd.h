#pragma once
#include <functional>
#include <memory>

#include "engine/Event.h"
#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/IAd.h"

namespace Talvane::HyperCasual {

// One house ad kept by a mechanism, with its four handlers, so it can be let go cleanly.
class HouseAd {
public:
    struct Handlers {
        std::function<void()> clicked, shown, hidden, showFailed;
    };

    // Asks the cross-promotion service (when it exists) for an ad of the unit.
    static std::shared_ptr<Strova::CrossPromo::IAd> Fetch(Strova::CrossPromo::AdUnit unit);

    bool IsLoaded() const { return _ad != nullptr; }
    Strova::CrossPromo::IAd* Get() const { return _ad.get(); }
    void Keep(std::shared_ptr<Strova::CrossPromo::IAd> ad, Handlers handlers);
    // Unsubscribes, destroys the ad and forgets it.
    void Destroy();

private:
    std::shared_ptr<Strova::CrossPromo::IAd> _ad;
    engine::EventKey _clicked, _shown, _hidden, _failed;
};

}  // namespace Talvane::HyperCasual
