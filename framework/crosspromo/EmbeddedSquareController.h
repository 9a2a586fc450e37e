#pragma once
#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/EmbeddedSquare.h"

namespace Strova::CrossPromo {

// Makes embedded squares from the content-only waterfalls; it keeps no register.
class EmbeddedSquareController : public AdUnitControllerBase {
public:
    using AdUnitControllerBase::AdUnitControllerBase;
    AdUnit SupportedAdUnit() const override { return AdUnit::EmbeddedSquare; }
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
};

}  // namespace Strova::CrossPromo
