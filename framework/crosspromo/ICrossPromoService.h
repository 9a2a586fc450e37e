#pragma once
#include <memory>

#include "framework/core/ICoreService.h"
#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/IAd.h"

namespace Strova::CrossPromo {

// The house-ad service as the ad mechanisms reach it, through Core::GetService<ICrossPromoService>().
class ICrossPromoService : public virtual ICoreService {
public:
    // A new ad of the unit's default placement, or none when the unit has nothing to show.
    virtual std::shared_ptr<IAd> GetAd(AdUnit adUnit) = 0;
};

}  // namespace Strova::CrossPromo
