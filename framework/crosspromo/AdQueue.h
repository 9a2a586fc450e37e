#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "framework/crosspromo/AdData.h"

namespace Strova::CrossPromo {

class AssetsDownloadManager;
class IAdFilter;

// The house ads of one placement in waterfall order. Serving walks them round robin from the
// current position, passes over ads whose files are missing (remembering them, so they are served
// first once their files arrive) and ads the filter refuses. Prewarm keeps the files of the next
// ads downloading; an ad whose file failed to download is passed over.
class AdQueue {
public:
    AdQueue(std::string placementId, std::shared_ptr<IAdFilter> filter, std::weak_ptr<AssetsDownloadManager> downloads);

    const std::string& PlacementId() const { return placementId; }
    void Add(std::shared_ptr<AdData> ad);
    size_t Count() const;
    std::shared_ptr<AdData> At(size_t index) const;
    int32_t CurrentAdIndex() const;

    // One step on after an impression, then the next ad's files are asked for.
    void Advance();
    void StartDownloadingAssets(int32_t adsDownloadedInAdvance);
    bool IsNextAdAvailable(bool requireHostContent, bool requireAssetContent);
    // Starts the downloads of at most one more ad.
    void QueueNextAdForDownload();
    std::shared_ptr<AdData> GetNextReadyQueueElement(bool requireHostContent, bool requireAssetContent);
    bool Uses(const std::string& url) const;

    // The ads (id, ready), the current index and the passed-over indices.
    engine::Json Snapshot() const;

private:
    bool IsReady(size_t index, bool requireHostContent, bool requireAssetContent, bool addToNotReady);
    bool Allowed(const AdData& ad) const;
    bool HasFailedFile(const AdData& ad, const AssetsDownloadManager& downloads) const;

    std::string placementId;
    std::vector<std::shared_ptr<AdData>> queue;
    int32_t currentAdIndex = 0;
    std::vector<int32_t> notReadyElements;
    std::vector<bool> _isNotReady;  // by index: whether it is in notReadyElements
    mutable std::recursive_mutex queueLock;
    bool isAnyAdReady = false;
    std::shared_ptr<IAdFilter> _filter;
    std::weak_ptr<AssetsDownloadManager> _downloads;
};

}  // namespace Strova::CrossPromo
