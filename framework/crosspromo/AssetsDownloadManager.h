#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Event.h"
#include "engine/Json.h"
#include "framework/crosspromo/AdData.h"
#include "framework/crosspromo/AssetRequest.h"
#include "framework/crosspromo/PriorityQueue/SimplePriorityQueue.h"

namespace Strova::Assets {
class IAssetsService;
}

namespace Strova::CrossPromo {

// Fetches the files of house ads as temporary resources of the assets service: at most
// MaximumActiveDownloads at once, waiting files by priority (lower first, repeated asks halve
// it), one request per URL whose local path goes into every ad that waits for it. A failed file
// stays failed while the app runs. Answers that arrive after the manager is gone do nothing.
// Main thread; the state is locked all the same (queue locks are taken before this one).
class AssetsDownloadManager : public std::enable_shared_from_this<AssetsDownloadManager> {
public:
    using AssetsServiceLookup = std::function<std::shared_ptr<Assets::IAssetsService>()>;
    static constexpr uint32_t ResourceVersion = 1;

    // Without a lookup the assets service is the one Core holds.
    explicit AssetsDownloadManager(AssetsServiceLookup assets = {});

    int32_t MaximumActiveDownloads() const;
    void SetMaximumActiveDownloads(int32_t value);

    void QueueAssetDownload(const std::string& remoteUrl, bool isContent, const std::shared_ptr<AdData>& element,
                            int32_t priority);
    // Adds the ad to a request that waits in the queue, without asking again.
    void AddWaitingElement(const std::string& remoteUrl, bool isContent, const std::shared_ptr<AdData>& element);
    // Starts the next waiting download when a slot is free.
    void ProcessNextQueueElement();
    // Empties the waiting queue; downloads in flight finish.
    void StopAllDownloads();
    // Whether the URL waits in the queue (in flight or done does not count).
    bool IsQueued(const std::string& assetUrl) const;
    bool HasFailed(const std::string& assetUrl) const;
    int32_t ActiveDownloads() const;
    // The waiting priority of a URL; none when it does not wait.
    std::optional<float> QueuedPriority(const std::string& assetUrl) const;

    // A file that failed to download (its URL), after its request was marked failed.
    engine::Event<const std::string&> DownloadFailed;

    // Requests by state: waiting, downloading, done, failed (URL lists).
    engine::Json Snapshot() const;

private:
    void StartDownload(const std::shared_ptr<AssetRequest>& request);
    void OnDownloadSucceeded(const std::string& url, const std::string& localPath);
    void OnDownloadFailed(const std::string& url);

    AssetsServiceLookup _assets;
    mutable std::recursive_mutex requestLock;
    std::map<std::string, std::shared_ptr<AssetRequest>> requests;  // never removed
    PriorityQueue::SimplePriorityQueue<std::shared_ptr<AssetRequest>> queue;
    int32_t activeDownloads = 0;
    int32_t maximumActiveDownloads = 3;
    // A cached file succeeds inside the call that started it: the next start is taken by the
    // loop that is already running instead of by a nested call per file.
    bool _processing = false;
    bool _processAgain = false;
};

}  // namespace Strova::CrossPromo
