/*
 * Checks a stored number's range before casting it, because the cast alone would let 7 through as
 * a status; the warning names the key it came from.
 */
#include "framework/privacy/data/ConsentStatusDataUtility.h"

#include "framework/core/logger/Log.h"

namespace Strova::Privacy::Data {

ConsentStatus ConsentStatusDataUtility::FromStoredValue(int64_t value, std::string_view key) {
    if (value >= 0 && value <= 2) return static_cast<ConsentStatus>(value);
    Log::WarningFormat("Stored consent status {0} under '{1}' is not a known status; reading it as Unknown.", value,
                       key);
    return ConsentStatus::Unknown;
}

}  // namespace Strova::Privacy::Data
