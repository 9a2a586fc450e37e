#pragma once
#include "framework/privacy/ConsentType.h"

namespace Strova::Privacy {

// The status of one single consent type.
struct ConsentState {
    ConsentType consentType = ConsentType::None;
    ConsentStatus consentStatus = ConsentStatus::Unknown;
    bool operator==(const ConsentState&) const = default;
};

}  // namespace Strova::Privacy
