/*
 * Picks the next ad to serve for a placement and asks the download manager for the files of ads
 * that lack them. Serving and prewarming share the ad list but not a position: serving goes on
 * from currentAdIndex, while prewarming scans from the front each time. queueLock guards the list,
 * the index and the passed-over ads, and it stays held during calls into the download manager, so
 * the manager must not call back into a queue while holding its own lock.
 */
#include "framework/crosspromo/AdQueue.h"

#include <algorithm>

#include "framework/core/logger/Log.h"
#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/IAdFilter.h"

namespace Strova::CrossPromo {

namespace {
constexpr int32_t PrewarmPriority = 2;
}

AdQueue::AdQueue(std::string placementId, std::shared_ptr<IAdFilter> filter, std::weak_ptr<AssetsDownloadManager> downloads)
    : placementId(std::move(placementId)), _filter(std::move(filter)), _downloads(std::move(downloads)) {}

void AdQueue::Add(std::shared_ptr<AdData> ad) {
    std::lock_guard lock(queueLock);
    queue.push_back(std::move(ad));
    // Grows with queue, so that an index into one is valid in the other.
    _isNotReady.push_back(false);
}

size_t AdQueue::Count() const {
    std::lock_guard lock(queueLock);
    return queue.size();
}

std::shared_ptr<AdData> AdQueue::At(size_t index) const {
    std::lock_guard lock(queueLock);
    return index < queue.size() ? queue[index] : nullptr;
}

int32_t AdQueue::CurrentAdIndex() const {
    std::lock_guard lock(queueLock);
    return currentAdIndex;
}

// Without a filter every ad passes. The ad's one identifier fills both bundleId and numericId; the
// two device identifiers stay empty.
bool AdQueue::Allowed(const AdData& ad) const {
    if (!_filter) return true;
    AdFilterArgs args;
    args.bundleId = ad.internalIdentifier;
    args.numericId = ad.internalIdentifier;
    args.name = ad.name;
    return _filter->CanShowAd(args);
}

// Only a file that is still missing counts, so an ad that already has its local path is not ruled
// out.
bool AdQueue::HasFailedFile(const AdData& ad, const AssetsDownloadManager& downloads) const {
    return (!ad.ContentAssetReady() && downloads.HasFailed(ad.remoteContentAssetUrl)) ||
           (!ad.HostAssetReady() && downloads.HasFailed(ad.remoteHostAssetUrl));
}

void AdQueue::Advance() {
    {
        std::lock_guard lock(queueLock);
        // The index may run past the end; GetNextReadyQueueElement puts it back to 0. With three
        // ads, 2 becomes 3 and the next pick starts at ad 0.
        ++currentAdIndex;
    }
    QueueNextAdForDownload();
}

void AdQueue::StartDownloadingAssets(int32_t adsDownloadedInAdvance) {
    Log::InfoFormat("[CP] Starting assets prewarm for placement {0}", placementId);
    // One round per ad at most, and none for a zero or negative setting.
    const int64_t times = std::min<int64_t>(adsDownloadedInAdvance, static_cast<int64_t>(Count()));
    for (int64_t i = 0; i < times; ++i) QueueNextAdForDownload();
}

void AdQueue::QueueNextAdForDownload() {
    // The lock has to be recursive: if a download fails before the request returns, the
    // controller's failure handler can enter this method again on the same thread.
    std::lock_guard lock(queueLock);
    auto downloads = _downloads.lock();
    if (!downloads) return;
    for (const auto& ad : queue) {
        if (ad->HostAssetReady() && ad->ContentAssetReady()) continue;
        if (!Allowed(*ad)) continue;
        // No retry: an ad with a file that failed can never be served, so the next one is fetched.
        if (HasFailedFile(*ad, *downloads)) continue;
        // Stays false when the ad's missing files are all waiting in the manager's queue already;
        // the scan then moves on to the next ad.
        bool asked = false;
        auto ask = [&](const std::string& url, bool isContent) {
            // A file another ad already waits for is coming: this ad waits for it too.
            if (downloads->IsQueued(url)) {
                downloads->AddWaitingElement(url, isContent, ad);
                return;
            }
            downloads->QueueAssetDownload(url, isContent, ad, PrewarmPriority);
            asked = true;
        };
        if (!ad->ContentAssetReady()) ask(ad->remoteContentAssetUrl, true);
        if (!ad->HostAssetReady()) ask(ad->remoteHostAssetUrl, false);
        if (asked) return;
    }
}

// The caller holds queueLock and passes an index within queue. With addToNotReady the index must
// not be in notReadyElements yet, or it would be listed twice.
bool AdQueue::IsReady(size_t index, bool requireHostContent, bool requireAssetContent, bool addToNotReady) {
    const AdData& ad = *queue[index];
    // An ad that lacks a required URL is refused without being remembered, since no download could
    // make it fit.
    if ((requireHostContent && ad.remoteHostAssetUrl.empty()) || (requireAssetContent && ad.remoteContentAssetUrl.empty()))
        return false;
    if (!Allowed(ad)) return false;
    if (ad.HostAssetReady() && ad.ContentAssetReady()) return true;
    if (addToNotReady) {
        notReadyElements.push_back(static_cast<int32_t>(index));
        _isNotReady[index] = true;
    }
    return false;
}

bool AdQueue::IsNextAdAvailable(bool requireHostContent, bool requireAssetContent) {
    // Runs the full pick, so asking can move currentAdIndex and take an ad off notReadyElements.
    return GetNextReadyQueueElement(requireHostContent, requireAssetContent) != nullptr;
}

std::shared_ptr<AdData> AdQueue::GetNextReadyQueueElement(bool requireHostContent, bool requireAssetContent) {
    std::lock_guard lock(queueLock);
    const size_t count = queue.size();
    // Until some ad is ready, nothing is marked as passed over and the index stays put. Once set,
    // the flag stays set and this scan is skipped.
    if (!isAnyAdReady) {
        for (size_t i = 0; i < count && !isAnyAdReady; ++i)
            isAnyAdReady = IsReady(i, requireHostContent, requireAssetContent, false);
        if (!isAnyAdReady) return nullptr;
    }
    if (currentAdIndex < 0 || static_cast<size_t>(currentAdIndex) >= count) currentAdIndex = 0;
    // Passed-over ads come first and leave the index alone. If only ad 1 of three is ready, the
    // walk marks ad 0 and returns ad 1 with the index at 1; when ad 0's files arrive, the next
    // call returns ad 0 and the index is still 1.
    for (auto it = notReadyElements.begin(); it != notReadyElements.end(); ++it) {
        const size_t index = static_cast<size_t>(*it);
        if (index < count && IsReady(index, requireHostContent, requireAssetContent, false)) {
            // Erasing invalidates the iterator, so the loop must be left right after it.
            notReadyElements.erase(it);
            _isNotReady[index] = false;
            return queue[index];
        }
    }
    for (size_t step = 0; step < count; ++step) {
        // Marked ads were just tried above; skipping them also keeps them from being listed twice.
        // The index stays on the ad returned, so the same ad comes again until Advance is called.
        if (!_isNotReady[static_cast<size_t>(currentAdIndex)] && IsReady(static_cast<size_t>(currentAdIndex), requireHostContent, requireAssetContent, true))
            return queue[static_cast<size_t>(currentAdIndex)];
        currentAdIndex = static_cast<size_t>(currentAdIndex) + 1 >= count ? 0 : currentAdIndex + 1;
    }
    return nullptr;
}

bool AdQueue::Uses(const std::string& url) const {
    std::lock_guard lock(queueLock);
    return std::any_of(queue.begin(), queue.end(), [&](const auto& ad) {
        return ad->remoteContentAssetUrl == url || ad->remoteHostAssetUrl == url;
    });
}

engine::Json AdQueue::Snapshot() const {
    std::lock_guard lock(queueLock);
    engine::Json ads = engine::Json::array();
    for (const auto& ad : queue)
        ads.push_back({{"internalId", ad->internalIdentifier},
                       {"creationId", ad->creationId},
                       {"hostReady", ad->HostAssetReady()},
                       {"contentReady", ad->ContentAssetReady()}});
    return {{"ads", ads}, {"currentAdIndex", currentAdIndex}, {"notReady", notReadyElements}};
}

}  // namespace Strova::CrossPromo
