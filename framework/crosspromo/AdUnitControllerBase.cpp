/*
 * Turns a unit's waterfall entries into one AdQueue per placement and passes availability checks,
 * picks and advances on to the right queue. A delivery builds its queues aside, swaps them in
 * under _mutex and then starts their downloads. Other methods copy the queue pointers out under
 * _mutex and use them after releasing it, which keeps a queue alive even if a delivery replaces it
 * meanwhile. Failed downloads come back through the manager's event and make the affected queues
 * ask for another ad.
 */
#include "framework/crosspromo/AdUnitControllerBase.h"

#include "engine/Format.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logger/Log.h"
#include "framework/crosspromo/AssetsDownloadManager.h"

namespace Strova::CrossPromo {

AdUnitControllerBase::AdUnitControllerBase(std::weak_ptr<AssetsDownloadManager> downloads, std::shared_ptr<IAdFilter> filter)
    : _downloads(std::move(downloads)), _filter(std::move(filter)), _configuration(std::make_shared<AdUnitConfiguration>()) {
    // The handler holds a bare this, so the destructor has to remove it. If the manager is already
    // gone there is nothing to subscribe to.
    if (auto manager = _downloads.lock())
        _failedKey = manager->DownloadFailed.Add([this](const std::string& url) { OnDownloadFailed(url); });
}

AdUnitControllerBase::~AdUnitControllerBase() {
    if (auto manager = _downloads.lock()) manager->DownloadFailed.Remove(_failedKey);
}

void AdUnitControllerBase::OnDownloadFailed(const std::string& url) {
    std::vector<std::shared_ptr<AdQueue>> queues;
    {
        std::lock_guard lock(_mutex);
        for (const auto& [placement, queue] : placementQueues) queues.push_back(queue);
    }
    // Queue locks are never taken under the controller's own.
    for (const auto& queue : queues)
        if (queue->Uses(url)) queue->QueueNextAdForDownload();
}

bool AdUnitControllerBase::IsAvailable() const {
    std::lock_guard lock(_mutex);
    return _isAvailable;
}

void AdUnitControllerBase::SetConfiguration(std::shared_ptr<const AdUnitConfiguration> configuration) {
    std::lock_guard lock(_mutex);
    // Null brings back the defaults, so _configuration is never null. A new configuration takes
    // effect with the next delivery; queues already filled are not prewarmed again.
    _configuration = configuration ? std::move(configuration) : std::make_shared<AdUnitConfiguration>();
}

void AdUnitControllerBase::SetWaterfallsData(const std::vector<WaterfallEntry>& entries) {
    const std::string unit = ToString(SupportedAdUnit());
    // The unit's name goes in first; "{{0}}" becomes the placeholder of the count.
    Log::Info(engine::Format(engine::Format("[CP] Received waterfalls for {0}. Entries: {{0}}", unit), entries.size()));
    std::map<std::string, std::shared_ptr<AdQueue>> queues;
    for (const WaterfallEntry& entry : entries) {
        // A placement seen for the first time gets an empty slot, filled on the next line. Entries
        // keep their order within a placement.
        auto& queue = queues[entry.targetPlacement];
        if (!queue) queue = std::make_shared<AdQueue>(entry.targetPlacement, _filter, _downloads);
        auto ad = std::make_shared<AdData>();
        ad->internalIdentifier = entry.internalId;
        ad->name = entry.displayName;
        ad->remoteHostAssetUrl = entry.hostAssetUrl;
        // Without this key the content URL stays empty. ContentAssetReady then holds, but picks
        // made through this class require content and pass the ad over.
        auto video = entry.contentAssetsUrl.find(WaterfallEntry::ContentKey);
        if (video != entry.contentAssetsUrl.end()) ad->remoteContentAssetUrl = video->second;
        ad->impressionUrl = entry.impressionUrl;
        ad->clickUrl = entry.clickUrl;
        ad->creationId = entry.creationId;
        ad->mediaType = entry.mediaType;
        queue->Add(std::move(ad));
    }
    std::shared_ptr<const AdUnitConfiguration> configuration;
    {
        std::lock_guard lock(_mutex);
        // Copied, not moved: the local map is still needed to start the downloads after the lock
        // is released.
        placementQueues = queues;
        configuration = _configuration;
    }
    Log::InfoFormat("[CP] Finished setting waterfalls data for {0}", unit);
    // Placements are prewarmed in the order of their names, as the map sorts them.
    for (auto& [placement, queue] : queues) queue->StartDownloadingAssets(configuration->adsDownloadedInAdvance);
    std::lock_guard lock(_mutex);
    // Set even when the delivery had no entries; the lookups then find no queue and report no ad.
    _isAvailable = true;
}

std::shared_ptr<AdQueue> AdUnitControllerBase::QueueFor(const std::string& placement) const {
    std::lock_guard lock(_mutex);
    auto it = placementQueues.find(placement);
    return it == placementQueues.end() ? nullptr : it->second;
}

bool AdUnitControllerBase::IsAdAvailableForPlacement(const std::string& placement) {
    if (!IsAvailable()) return false;
    auto queue = QueueFor(placement);
    // Content is required but a host file is not. An ad that names a host file still has to have
    // it downloaded, as IsReady wants both files present.
    return queue && queue->GetNextReadyQueueElement(false, true) != nullptr;
}

void AdUnitControllerBase::AdvanceQueue(const std::string& placement) {
    if (placement.empty()) {
        Exceptions::Throw(ArgumentNullException("placement"));
        // Ends the call in case Exceptions::Throw returns. An unknown placement, by contrast, is
        // ignored silently.
        return;
    }
    if (auto queue = QueueFor(placement)) queue->Advance();
}

std::shared_ptr<AdData> AdUnitControllerBase::NextReadyAd(const std::string& placement, bool requireHostContent) {
    if (!IsAvailable()) return nullptr;
    auto queue = QueueFor(placement);
    return queue ? queue->GetNextReadyQueueElement(requireHostContent, true) : nullptr;
}

DisplayedAdInfo AdUnitControllerBase::InfoFor(const std::string& placement, const AdData& ad) {
    // The values are matched by position, so their order must follow that of DisplayedAdInfo.
    return {placement, ad.creationId, ad.internalIdentifier, ad.name, ad.clickUrl, ad.impressionUrl, ad.mediaType};
}

engine::Json AdUnitControllerBase::Snapshot() const {
    std::map<std::string, std::shared_ptr<AdQueue>> queues;
    {
        std::lock_guard lock(_mutex);
        // Copied so that the queues' own locks are taken only after _mutex is released.
        queues = placementQueues;
    }
    engine::Json out = engine::Json::object();
    for (const auto& [placement, queue] : queues) out[placement] = queue->Snapshot();
    return out;
}

}  // namespace Strova::CrossPromo
