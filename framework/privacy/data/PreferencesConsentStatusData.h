#pragma once
#include "framework/privacy/data/IConsentStatusData.h"

namespace Strova::Privacy::Data {

// The statuses as integers in the device's key-value preferences; a missing key reads Unknown.
// Saving leaves the flush to the preferences themselves.
class PreferencesConsentStatusData : public IConsentStatusData {
public:
    engine::Task<void> WaitForInitialization() override;
    ConsentStatus GetConsentStatus(ConsentType consentType) override;
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
    engine::Task<bool> SaveConsentStatuses() override;
};

}  // namespace Strova::Privacy::Data
