/*
 * Keeps each consent status as an integer property in the data service's default local container.
 * Reads and writes pass IsValid, build their key through ConsentStatusDataUtility and then go to
 * the property; a write asks for no save, so SaveConsentStatuses has to follow for that.
 * WaitForInitialization turns the container's success event into a task and shares one completion
 * source among callers while it is pending. The subscription behind it is what the destructor has
 * to undo.
 */
#include "framework/privacy/data/DataServiceConsentStatusData.h"

#include "framework/core/Core.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logger/Log.h"
#include "framework/core/services/ServiceSlots.h"
#include "framework/privacy/data/ConsentStatusDataUtility.h"

namespace Strova::Privacy::Data {

DataServiceConsentStatusData::DataServiceConsentStatusData() {
    // When the error switch only logs, construction carries on, so the methods below look for the
    // service again.
    if (!DataService())
        Exceptions::Throw(InvalidOperationException(
            "DataServiceConsentStatusData requires Data module that is not installed. Either install Data module or "
            "change '$consentStatusDataTypeName' in '$ConsentConfigNode'."));
}

DataServiceConsentStatusData::~DataServiceConsentStatusData() {
    // The lock fails when nothing was subscribed or the service is already gone; otherwise the
    // handler is taken off the service it was added to, even if DataService() now finds another.
    if (auto service = _subscribedService.lock()) service->ContainerInitializationSucceeded().Remove(_subscription);
}

std::shared_ptr<IDataService> DataServiceConsentStatusData::DataService() { return Core::GetService<IDataService>(); }

std::string DataServiceConsentStatusData::DataContainerKey() {
    auto service = DataService();
    return service ? service->DefaultLocalContainerKey() : std::string();
}

bool DataServiceConsentStatusData::IsValid() {
    if (DataContainerKey().empty()) {
        Log::ErrorFormat("{0} requires '{1}' to be set. Setting/Getting status of consents will not work.",
                         "DataServiceConsentStatusData", "DefaultLocalContainerKey");
        return false;
    }
    if (DataService()) return true;
    Log::ErrorFormat("{0} not found. Make sure Data module is installed when using '{1}'.", "IDataService",
                     "DataServiceConsentStatusData");
    return false;
}

ConsentStatus DataServiceConsentStatusData::GetConsentStatus(ConsentType consentType) {
    if (!IsValid()) return ConsentStatus::Unknown;
    const std::string key = ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType);
    auto property = DataService()->GetProperty(key, static_cast<int32_t>(ConsentStatus::Unknown), DataContainerKey());
    if (!property) return ConsentStatus::Unknown;
    const engine::Json value = property->Value();
    // A value of another JSON type, such as the string "1", is passed on as -1, which lies outside
    // 0 to 2 and so is logged and read as Unknown.
    return value.is_number_integer() ? ConsentStatusDataUtility::FromStoredValue(value.get<int64_t>(), key)
                                     : ConsentStatusDataUtility::FromStoredValue(-1, key);
}

void DataServiceConsentStatusData::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    if (!IsValid()) return;
    const std::string key = ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType);
    auto property = DataService()->GetProperty(key, static_cast<int32_t>(ConsentStatus::Unknown), DataContainerKey());
    // A null property drops the write without a log.
    if (property) property->SetValue(static_cast<int32_t>(consentStatus));
}

engine::Task<bool> DataServiceConsentStatusData::SaveConsentStatuses() {
    auto service = DataService();
    if (!service) return engine::Task<bool>::FromResult(false);
    // Shared with the callback, which may run after this method has returned; the callback
    // captures nothing of this object.
    auto saved = std::make_shared<engine::TaskCompletionSource<bool>>();
    service->Save(DataContainerKey(), [saved](const std::string&, bool success) { saved->TrySetResult(success); });
    return saved->GetTask();
}

engine::Task<void> DataServiceConsentStatusData::Await(engine::Task<bool> initialization) { co_await initialization; }

engine::Task<void> DataServiceConsentStatusData::WaitForInitialization() {
    auto service = DataService();
    // Without a data service nothing would ever complete the wait; the store is unusable then, and
    // its reads and writes say so.
    if (!service) return engine::Task<void>::FromResult({});
    const std::string containerKey = service->DefaultLocalContainerKey();
    if (service->IsContainerInitialized(containerKey)) return engine::Task<void>::FromResult({});
    // Callers that arrive while a wait is pending join it, so three early calls add one handler,
    // not three.
    if (!_dataContainerInitializationCompletionSource || _dataContainerInitializationCompletionSource->IsCompleted()) {
        auto completion = std::make_shared<engine::TaskCompletionSource<bool>>();
        _dataContainerInitializationCompletionSource = completion;
        std::weak_ptr<IDataService> weakService = service;
        // The handler needs its own key to remove itself, but Add returns that key only after the
        // handler is built, so both share this holder.
        auto key = std::make_shared<engine::EventKey>();
        *key = service->ContainerInitializationSucceeded().Add(
            [completion, containerKey, weakService, key](const std::string& initializedKey) {
                // The event names the container that became ready; another container must not end
                // this wait.
                if (initializedKey != containerKey) return;
                if (auto s = weakService.lock()) s->ContainerInitializationSucceeded().Remove(*key);
                completion->TrySetResult(true);
            });
        _subscribedService = service;
        _subscription = *key;
    }
    engine::Task<void> waiting = Await(_dataContainerInitializationCompletionSource->GetTask());
    waiting.Start();
    return waiting;
}

}  // namespace Strova::Privacy::Data
