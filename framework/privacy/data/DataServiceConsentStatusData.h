#pragma once
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Task.h"
#include "framework/privacy/data/IConsentStatusData.h"

namespace Strova {
class IDataService;
}

namespace Strova::Privacy::Data {

// The statuses in the framework's data service, in its default local container. The service is
// looked up on every use; without it every read answers Unknown and every write is dropped, each
// with a logged error.
class DataServiceConsentStatusData : public IConsentStatusData {
public:
    // Reports a missing data service through the framework's error switch (thrown or logged).
    DataServiceConsentStatusData();
    ~DataServiceConsentStatusData() override;

    engine::Task<void> WaitForInitialization() override;
    ConsentStatus GetConsentStatus(ConsentType consentType) override;
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
    engine::Task<bool> SaveConsentStatuses() override;

    static std::shared_ptr<IDataService> DataService();
    // Empty without a data service.
    static std::string DataContainerKey();

private:
    static bool IsValid();
    static engine::Task<void> Await(engine::Task<bool> initialization);

    std::shared_ptr<engine::TaskCompletionSource<bool>> _dataContainerInitializationCompletionSource;
    std::weak_ptr<IDataService> _subscribedService;
    engine::EventKey _subscription;
};

}  // namespace Strova::Privacy::Data
