/*
 * Asks the platform whether ad tracking is enabled and keeps the answer as a status in the
 * preferences. RequestAdvertisingIdentifier opens a request that ends in Answered or, when the
 * platform does not take it, in Refused; both store a changed status, wait briefly, raise the
 * event and only then complete the request. WaitForInitialization therefore ends after the
 * announcement. The platform's callback holds the shared state weakly, while the two coroutines
 * own it and can finish after the object is gone.
 */
#include "framework/privacy/data/PlatformAdvertisingIdentifierStatusData.h"

#include "engine/Preferences.h"
#include "framework/core/logger/Log.h"
#include "framework/privacy/data/ConsentStatusDataUtility.h"
#include "platform/AdvertisingIdentifier.h"

namespace Strova::Privacy::Data {

namespace {
// Moves an announcement to a later turn of the main loop, after the status is stored.
constexpr double AnnouncementDelaySeconds = 0.001;
}  // namespace

PlatformAdvertisingIdentifierStatusData::PlatformAdvertisingIdentifierStatusData() { RequestAdvertisingIdentifier(); }

std::string PlatformAdvertisingIdentifierStatusData::ConsentStatusPrefKey() {
    return ConsentStatusDataUtility::GetConsentStatusPrefKey(ConsentType::AdvertisingIdentifier);
}

ConsentStatus PlatformAdvertisingIdentifierStatusData::CachedConsentStatus() {
    const std::string key = ConsentStatusPrefKey();
    return ConsentStatusDataUtility::FromStoredValue(engine::Preferences::Current().GetInt(key, 0), key);
}

void PlatformAdvertisingIdentifierStatusData::SetCachedConsentStatus(ConsentStatus status) {
    engine::Preferences::Current().SetInt(ConsentStatusPrefKey(), static_cast<int>(status));
}

bool PlatformAdvertisingIdentifierStatusData::IsConsentStatusCached() {
    return engine::Preferences::Current().HasKey(ConsentStatusPrefKey());
}

void PlatformAdvertisingIdentifierStatusData::RequestAdvertisingIdentifier() {
    // A request stays open through the announcement delay, so a call made during it starts no
    // second one.
    if (_shared->askingForAdvertisingIdentifier && !_shared->askingForAdvertisingIdentifier->IsCompleted()) return;
    auto request = std::make_shared<Request>();
    // Set before the platform is asked, because a callback made during that call would otherwise
    // fail the identity check below.
    _shared->askingForAdvertisingIdentifier = request;
    _shared->receivedCallback = false;
    std::weak_ptr<Shared> weak = _shared;
    bool taken = platform::AdvertisingIdentifier::RequestAdvertisingIdentifierAsync(
        [weak, request](const std::string&, bool trackingEnabled, const std::string&) {
            auto shared = weak.lock();
            // Drops an answer that comes after the object is gone, belongs to a replaced request
            // or repeats an earlier one; a second answer during the announcement delay would
            // otherwise start another update.
            if (!shared || shared->askingForAdvertisingIdentifier != request || shared->receivedCallback) return;
            shared->receivedCallback = true;
            engine::Task<void> update = Answered(shared, request, trackingEnabled);
            update.Start();
        });
    if (taken) return;
    engine::Task<void> update = Refused(_shared, request);
    update.Start();
}

engine::Task<void> PlatformAdvertisingIdentifierStatusData::Refused(std::shared_ptr<Shared> shared,
                                                                    std::shared_ptr<Request> request) {
    // With nothing stored the cache reads Unknown, so Denied is stored and announced; at the next
    // refusal it is already Denied, and the request completes with no delay or event.
    if (CachedConsentStatus() != ConsentStatus::Denied) {
        SetCachedConsentStatus(ConsentStatus::Denied);
        // The first request is refused while the object is still being made; listeners that
        // subscribe right after hear it too.
        co_await engine::DelayRealtime(AnnouncementDelaySeconds);
        shared->consentStatusChanged.Raise(ConsentStatus::Denied);
    }
    request->TrySetResult(false);
}

engine::Task<void> PlatformAdvertisingIdentifierStatusData::Answered(std::shared_ptr<Shared> shared,
                                                                     std::shared_ptr<Request> request,
                                                                     bool trackingEnabled) {
    const ConsentStatus status = trackingEnabled ? ConsentStatus::Granted : ConsentStatus::Denied;
    if (status != CachedConsentStatus()) {
        // Stored before the delay, so a read in between already gets the new status: with Granted
        // stored and tracking now off, it gets Denied.
        SetCachedConsentStatus(status);
        co_await engine::DelayRealtime(AnnouncementDelaySeconds);
        shared->consentStatusChanged.Raise(status);
    }
    request->TrySetResult(true);
}

engine::Task<void> PlatformAdvertisingIdentifierStatusData::Await(engine::Task<bool> request) { co_await request; }

engine::Task<void> PlatformAdvertisingIdentifierStatusData::WaitForInitialization() {
    // The constructor has already made a request, so this pointer is not null.
    engine::Task<void> waiting = Await(_shared->askingForAdvertisingIdentifier->GetTask());
    waiting.Start();
    return waiting;
}

ConsentStatus PlatformAdvertisingIdentifierStatusData::GetConsentStatus() {
    // Looks for the key itself, since the cached read gives 0 both for a missing key and for a
    // stored 0.
    if (IsConsentStatusCached()) return CachedConsentStatus();
    RequestAdvertisingIdentifier();
    return ConsentStatus::Unknown;
}

void PlatformAdvertisingIdentifierStatusData::SetConsentStatus(ConsentStatus) {
    Log::Warning("You can't set advertising identifier consent status. This action will have no effect!");
}

}  // namespace Strova::Privacy::Data
