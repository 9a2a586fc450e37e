#pragma once
#include "framework/crosspromo/IAdFilter.h"

namespace Strova::CrossPromo {

// Allows every ad (for an editor without a device); the service does not use it here.
class EditorAdFilter : public IAdFilter {
public:
    void Initialize() override {}
    void Deinitialize() override {}
    bool CanShowAd(const AdFilterArgs&) override { return true; }
};

}  // namespace Strova::CrossPromo
