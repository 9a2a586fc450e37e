#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "framework/crosspromo/AdQueue.h"
#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/AdUnitConfiguration.h"
#include "framework/crosspromo/DisplayedAdInfo.h"
#include "framework/crosspromo/IAdUnitController.h"

namespace Strova::CrossPromo {

class AssetsDownloadManager;
class IAdFilter;

// What the four unit controllers share: one queue per placement, made anew by every delivery of
// the unit's waterfalls, with the first ads' files fetched ahead. Unavailable until the first
// delivery. Main thread.
class AdUnitControllerBase : public IAdUnitController {
public:
    AdUnitControllerBase(std::weak_ptr<AssetsDownloadManager> downloads, std::shared_ptr<IAdFilter> filter);
    ~AdUnitControllerBase() override;
    AdUnitControllerBase(const AdUnitControllerBase&) = delete;
    AdUnitControllerBase& operator=(const AdUnitControllerBase&) = delete;

    virtual AdUnit SupportedAdUnit() const = 0;
    bool IsAvailable() const override;
    void Initialize() override {}
    void Deinitialize() override {}
    std::shared_ptr<IAd> GetAdForPlacement(const std::string&) override { return nullptr; }
    void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) override;
    bool IsAdAvailableForPlacement(const std::string& placement) override;
    void AdvanceQueue(const std::string& placement) override;

    // The unit's configuration (ads fetched ahead); the defaults until set.
    void SetConfiguration(std::shared_ptr<const AdUnitConfiguration> configuration);
    std::shared_ptr<AdQueue> QueueFor(const std::string& placement) const;
    // Per placement: the queue's snapshot.
    engine::Json Snapshot() const;

protected:
    // The placement's next ready ad and what it shows; none unless available and queued.
    std::shared_ptr<AdData> NextReadyAd(const std::string& placement, bool requireHostContent);
    static DisplayedAdInfo InfoFor(const std::string& placement, const AdData& ad);

    std::weak_ptr<AssetsDownloadManager> _downloads;
    std::shared_ptr<IAdFilter> _filter;

private:
    // A failed file leaves its ad out of the prewarm: the next ad of its queues is fetched instead.
    void OnDownloadFailed(const std::string& url);

    engine::EventKey _failedKey;
    mutable std::mutex _mutex;
    std::map<std::string, std::shared_ptr<AdQueue>> placementQueues;
    bool _isAvailable = false;
    std::shared_ptr<const AdUnitConfiguration> _configuration;
};

}  // namespace Strova::CrossPromo
