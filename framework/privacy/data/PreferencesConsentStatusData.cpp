/*
 * Keeps each status as one integer under its own key in the engine's preferences, with nothing to
 * load first, so waiting completes at once. Writes go to the current preferences, and
 * SaveConsentStatuses then calls their Save and returns its result in a finished task.
 */
#include "framework/privacy/data/PreferencesConsentStatusData.h"

#include "engine/Preferences.h"
#include "framework/privacy/data/ConsentStatusDataUtility.h"

namespace Strova::Privacy::Data {

engine::Task<void> PreferencesConsentStatusData::WaitForInitialization() { return engine::Task<void>::FromResult({}); }

ConsentStatus PreferencesConsentStatusData::GetConsentStatus(ConsentType consentType) {
    const std::string key = ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType);
    // The default 0 is in range, so a missing key logs no warning, while a stored 5 does.
    return ConsentStatusDataUtility::FromStoredValue(engine::Preferences::Current().GetInt(key, 0), key);
}

void PreferencesConsentStatusData::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    engine::Preferences::Current().SetInt(ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType),
                                          static_cast<int>(consentStatus));
}

engine::Task<bool> PreferencesConsentStatusData::SaveConsentStatuses() {
    // Saved only once on disk: a crash right after the answer must not ask the player again.
    return engine::Task<bool>::FromResult(engine::Preferences::Current().Save());
}

}  // namespace Strova::Privacy::Data
