#pragma once
#include "engine/Event.h"
#include "engine/Task.h"
#include "framework/core/ICoreService.h"
#include "framework/privacy/ConsentType.h"
#include "framework/privacy/ConsentViewResult.h"

namespace Strova::Privacy {

// The consent service as the app sees it, through Core::GetService<IConsentService>().
class IConsentService : public virtual ICoreService {
public:
    // Raised for every type whose status an ask (or the platform) changed, after it was stored.
    virtual engine::Event<ConsentType, ConsentStatus>& ConsentStatusChanged() = 0;
    // One single type only; a mask answers Unknown.
    virtual ConsentStatus GetConsentStatus(ConsentType consentType) = 0;
    // Stores the status for every single type of the mask, without asking or announcing it.
    virtual void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) = 0;
    // Shows the configured views for the types of the mask.
    virtual engine::Task<ConsentViewResult> AskForConsentAsync(ConsentType consentType) = 0;
    virtual engine::Task<ConsentViewResult> OpenConsentManagementAsync() = 0;
};

}  // namespace Strova::Privacy
