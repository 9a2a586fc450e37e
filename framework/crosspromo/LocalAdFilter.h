#pragma once
#include "framework/crosspromo/IAdFilter.h"

namespace Strova::CrossPromo {

// Refuses ads for apps installed on the device, asking the current activity's package manager
// for a launch intent. A bridge that fails allows the ad.
class LocalAdFilter : public IAdFilter {
public:
    void Initialize() override {}
    void Deinitialize() override {}
    bool CanShowAd(const AdFilterArgs& args) override;
};

}  // namespace Strova::CrossPromo
