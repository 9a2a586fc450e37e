#pragma once
#include "engine/Task.h"
#include "framework/privacy/ConsentType.h"

namespace Strova::Privacy::Data {

// Where the statuses of every type but the advertising identifier are kept.
class IConsentStatusData {
public:
    virtual ~IConsentStatusData() = default;
    virtual engine::Task<void> WaitForInitialization() = 0;
    virtual ConsentStatus GetConsentStatus(ConsentType consentType) = 0;
    virtual void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) = 0;
    // Completes with whether the statuses were saved.
    virtual engine::Task<bool> SaveConsentStatuses() = 0;
};

}  // namespace Strova::Privacy::Data
