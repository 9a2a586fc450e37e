/*
 * Routes consent statuses between two backends: the advertising identifier belongs to a platform
 * source, every other type to the store named by the configuration. Either backend may be absent,
 * in which case reads answer Unknown and writes are dropped. Changes reported by the platform
 * source are passed on as this controller's own event, whereas writes to the store raise nothing
 * here. Await WaitForInitialization before relying on the statuses.
 */
#include "framework/privacy/data/ConsentStatusController.h"

#include "framework/core/logger/Log.h"
#include "framework/core/utility/ReflectionUtility.h"

namespace Strova::Privacy::Data {

using Utility::ReflectionUtility;

ConsentStatusController::ConsentStatusController(const std::string& internalConsentStatusDataTypeName) {
    _consentStatusData = ReflectionUtility::CreateInstanceAs<IConsentStatusData>(internalConsentStatusDataTypeName);
    if (!_consentStatusData)
        Log::ErrorFormat("{0} could not create instance of '{1}'. Consent statuses won't be saved. Check '{2}'",
                         "ConsentStatusController", internalConsentStatusDataTypeName, "ConsentConfigNode");

    ReflectionUtility::Type sourceType = nullptr;
    for (ReflectionUtility::Type type : ReflectionUtility::GetInheritingTypes<IAdvertisingIdentifierStatusData>()) {
        // Inheriting types that cannot be instantiated are skipped; the first creatable one wins.
        if (type->CanCreate()) {
            sourceType = type;
            break;
        }
    }
    if (!sourceType) {
        Log::WarningFormat(
            "{0} could not find implementation of '{1}' for current platform. Status of AdvertisingIdentifier "
            "consent will stay Unknown.",
            "ConsentStatusController", "IAdvertisingIdentifierStatusData");
        return;
    }
    _advertisingIdentifierStatusData =
        ReflectionUtility::CreateInstanceAs<IAdvertisingIdentifierStatusData>(sourceType);
    // The handler captures a raw this, so the destructor has to remove it: the source is shared
    // and may outlive the controller, for instance inside a pending Wait.
    if (_advertisingIdentifierStatusData)
        _sourceSubscription = _advertisingIdentifierStatusData->ConsentStatusChanged().Add(
            [this](ConsentStatus status) { _consentStatusChanged.Raise(ConsentType::AdvertisingIdentifier, status); });
}

ConsentStatusController::~ConsentStatusController() {
    if (_advertisingIdentifierStatusData)
        _advertisingIdentifierStatusData->ConsentStatusChanged().Remove(_sourceSubscription);
}

// Static, with both backends passed as shared pointers, so a wait in progress keeps them alive
// even when the controller goes away. They are awaited one after the other, and with neither
// present the task completes without waiting.
engine::Task<void> ConsentStatusController::Wait(std::shared_ptr<IAdvertisingIdentifierStatusData> source,
                                                 std::shared_ptr<IConsentStatusData> store) {
    if (source) {
        engine::Task<void> sourceReady = source->WaitForInitialization();
        co_await sourceReady;
    }
    if (store) {
        engine::Task<void> storeReady = store->WaitForInitialization();
        co_await storeReady;
    }
}

engine::Task<void> ConsentStatusController::WaitForInitialization() {
    engine::Task<void> waiting = Wait(_advertisingIdentifierStatusData, _consentStatusData);
    waiting.Start();
    return waiting;
}

ConsentStatus ConsentStatusController::GetConsentStatus(ConsentType consentType) {
    // Expects a single type. A mask such as 10 (AdvertisingIdentifier with Analytics) is not equal
    // to 8 and would go to the store as a whole.
    if (consentType == ConsentType::AdvertisingIdentifier)
        return _advertisingIdentifierStatusData ? _advertisingIdentifierStatusData->GetConsentStatus()
                                                : ConsentStatus::Unknown;
    return _consentStatusData ? _consentStatusData->GetConsentStatus(consentType) : ConsentStatus::Unknown;
}

void ConsentStatusController::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    if (consentType == ConsentType::AdvertisingIdentifier) {
        if (_advertisingIdentifierStatusData) _advertisingIdentifierStatusData->SetConsentStatus(consentStatus);
        // Returns even without a source, so this status never ends up in the general store.
        return;
    }
    if (_consentStatusData) _consentStatusData->SetConsentStatus(consentType, consentStatus);
}

// Saves the store only; the advertising identifier has no part in it. Without a store the task is
// already complete with false.
engine::Task<bool> ConsentStatusController::SaveConsentStatuses() {
    return _consentStatusData ? _consentStatusData->SaveConsentStatuses() : engine::Task<bool>::FromResult(false);
}

}  // namespace Strova::Privacy::Data
