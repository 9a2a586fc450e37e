#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/privacy/ConsentType.h"

namespace Strova::Privacy::Data {

// The stored keys of the statuses: "consent_status_" + the single type's name.
class ConsentStatusDataUtility {
public:
    static constexpr const char* ConsentStatusPrefKeyPrefix = "consent_status_";
    static std::string GetConsentStatusPrefKey(ConsentType consentType) {
        return ConsentStatusPrefKeyPrefix + ToString(consentType);
    }
    // A stored number as a status; anything but 0, 1 and 2 is logged and reads Unknown, so the
    // user is asked again rather than taken to have answered.
    static ConsentStatus FromStoredValue(int64_t value, std::string_view key);
};

}  // namespace Strova::Privacy::Data
