#pragma once
#include "framework/crosspromo/IClickTarget.h"

namespace Strova::CrossPromo {

// The last resort: opens the click-tracking URL as it is.
class DefaultClickTarget : public IClickTarget {
public:
    int32_t Priority() const override { return -1000; }
    void Initialize() override {}
    void Deinitialize() override {}
    engine::Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo) override;
};

}  // namespace Strova::CrossPromo
