#pragma once
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Task.h"
#include "framework/privacy/data/IAdvertisingIdentifierStatusData.h"

namespace Strova::Privacy::Data {

// The advertising-identifier status as the platform answers it: Granted while ad tracking is
// enabled, Denied when it is not or when the platform cannot tell. The last answer is kept in the
// preferences across launches; the app cannot set it. Asks the platform once when made, and again
// when the status is read while none is stored and no request is under way.
class PlatformAdvertisingIdentifierStatusData : public IAdvertisingIdentifierStatusData {
public:
    PlatformAdvertisingIdentifierStatusData();

    engine::Event<ConsentStatus>& ConsentStatusChanged() override { return _shared->consentStatusChanged; }
    engine::Task<void> WaitForInitialization() override;
    ConsentStatus GetConsentStatus() override;
    // Logs that it has no effect.
    void SetConsentStatus(ConsentStatus consentStatus) override;

    static std::string ConsentStatusPrefKey();
    static ConsentStatus CachedConsentStatus();
    static void SetCachedConsentStatus(ConsentStatus status);
    static bool IsConsentStatusCached();

private:
    using Request = engine::TaskCompletionSource<bool>;
    // What the platform's callback reaches; it may outlive this object.
    struct Shared {
        std::shared_ptr<Request> askingForAdvertisingIdentifier;
        bool receivedCallback = false;
        engine::Event<ConsentStatus> consentStatusChanged;
    };

    void RequestAdvertisingIdentifier();
    static engine::Task<void> Refused(std::shared_ptr<Shared> shared, std::shared_ptr<Request> request);
    static engine::Task<void> Answered(std::shared_ptr<Shared> shared, std::shared_ptr<Request> request,
                                       bool trackingEnabled);
    static engine::Task<void> Await(engine::Task<bool> request);

    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
};

}  // namespace Strova::Privacy::Data
