#pragma once
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Task.h"
#include "framework/privacy/ConsentType.h"
#include "framework/privacy/data/IAdvertisingIdentifierStatusData.h"
#include "framework/privacy/data/IConsentStatusData.h"

namespace Strova::Privacy::Data {

// Routes every status read and write: the advertising identifier to the platform's source (the
// first class that implements it), every other type to the store named by the configuration.
// Without a store or a source, reads answer Unknown and writes are dropped.
class ConsentStatusController {
public:
    // A store class whose construction throws lets the exception through.
    explicit ConsentStatusController(const std::string& internalConsentStatusDataTypeName);
    ~ConsentStatusController();
    ConsentStatusController(const ConsentStatusController&) = delete;
    ConsentStatusController& operator=(const ConsentStatusController&) = delete;

    // The source first, then the store.
    engine::Task<void> WaitForInitialization();
    ConsentStatus GetConsentStatus(ConsentType consentType);
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus);
    // The store's result; false without a store.
    engine::Task<bool> SaveConsentStatuses();

    // Raised when the platform changes the advertising-identifier status.
    engine::Event<ConsentType, ConsentStatus>& ConsentStatusChanged() { return _consentStatusChanged; }

    bool HasConsentStatusData() const { return static_cast<bool>(_consentStatusData); }
    bool HasAdvertisingIdentifierStatusData() const { return static_cast<bool>(_advertisingIdentifierStatusData); }

private:
    static engine::Task<void> Wait(std::shared_ptr<IAdvertisingIdentifierStatusData> source,
                                   std::shared_ptr<IConsentStatusData> store);

    std::shared_ptr<IConsentStatusData> _consentStatusData;
    std::shared_ptr<IAdvertisingIdentifierStatusData> _advertisingIdentifierStatusData;
    engine::EventKey _sourceSubscription;
    engine::Event<ConsentType, ConsentStatus> _consentStatusChanged;
};

}  // namespace Strova::Privacy::Data
