/*
 * Lets ConsentStatusController read and follow a status it does not own; no consent type is
 * passed, as there is only one. An implementation may ignore SetConsentStatus, as
 * PlatformAdvertisingIdentifierStatusData does.
 */
#pragma once
#include "engine/Event.h"
#include "engine/Task.h"
#include "framework/privacy/ConsentType.h"

namespace Strova::Privacy::Data {

// The advertising-identifier status as the platform decides it.
class IAdvertisingIdentifierStatusData {
public:
    virtual ~IAdvertisingIdentifierStatusData() = default;
    virtual engine::Event<ConsentStatus>& ConsentStatusChanged() = 0;
    virtual engine::Task<void> WaitForInitialization() = 0;
    virtual ConsentStatus GetConsentStatus() = 0;
    virtual void SetConsentStatus(ConsentStatus consentStatus) = 0;
};

}  // namespace Strova::Privacy::Data
