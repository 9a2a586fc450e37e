#pragma once
#include "framework/crosspromo/AdFilterArgs.h"

namespace Strova::CrossPromo {

// Decides whether an ad may be served at all.
class IAdFilter {
public:
    virtual ~IAdFilter() = default;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    virtual bool CanShowAd(const AdFilterArgs& args) = 0;
};

}  // namespace Strova::CrossPromo
