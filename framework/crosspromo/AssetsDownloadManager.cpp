/*
 * Fetches ad files, one request per URL however many ads want it, with a limit on how many run at
 * once. QueueAssetDownload records a request and puts it in the priority queue,
 * ProcessNextQueueElement moves it into a free slot, and the asset service's callbacks write the
 * local path into the waiting ads or mark the request failed, free the slot and look for the next
 * one. requestLock guards the requests, the queue and the counters; it is released before calls to
 * the asset service or to listeners. The manager must be owned by a shared_ptr, because the
 * callbacks reach it through weak_from_this.
 */
#include "framework/crosspromo/AssetsDownloadManager.h"

#include <algorithm>

#include "framework/assets/IAssetFileDownloadRequest.h"
#include "framework/core/Core.h"
#include "framework/core/logger/Log.h"
#include "framework/core/services/IAssetsService.h"

namespace Strova::CrossPromo {

AssetsDownloadManager::AssetsDownloadManager(AssetsServiceLookup assets) : _assets(std::move(assets)) {
    if (!_assets) _assets = [] { return Core::Assets(); };
}

int32_t AssetsDownloadManager::MaximumActiveDownloads() const {
    std::lock_guard lock(requestLock);
    return maximumActiveDownloads;
}

void AssetsDownloadManager::SetMaximumActiveDownloads(int32_t value) {
    std::lock_guard lock(requestLock);
    // Starts and stops nothing by itself: the new limit is read the next time a request is to be
    // dequeued.
    maximumActiveDownloads = value;
}

int32_t AssetsDownloadManager::ActiveDownloads() const {
    std::lock_guard lock(requestLock);
    return activeDownloads;
}

void AssetsDownloadManager::QueueAssetDownload(const std::string& remoteUrl, bool isContent,
                                               const std::shared_ptr<AdData>& element, int32_t priority) {
    {
        std::lock_guard lock(requestLock);
        auto it = requests.find(remoteUrl);
        // A known URL is never queued a second time. The ad joins the request, and what follows
        // depends on its state: a finished file gives the ad its path at once, a running or failed
        // one needs nothing more, and a waiting one gets a new priority.
        if (it != requests.end()) {
            AssetRequest& request = *it->second;
            if (element && std::find(request.elements.begin(), request.elements.end(), element) == request.elements.end())
                request.elements.push_back(element);
            if (!request.localUrl.empty()) {
                if (element) (isContent ? element->localContentAssetUrl : element->localHostAssetUrl) = request.localUrl;
            } else if (!request.isBeingDownloaded) {
                float current = 0;
                // Each further ask at least halves the number. Queued at 2 and asked for again at
                // 2, it becomes min(1, 1) = 1, and after a third ask min(0.5, 1) = 0.5.
                if (queue.TryGetPriority(it->second, current))
                    queue.TryUpdatePriority(it->second, std::min(current * 0.5f, static_cast<float>(priority) * 0.5f));
            }
        } else {
            auto request = std::make_shared<AssetRequest>();
            request->isContent = isContent;
            request->remoteUrl = remoteUrl;
            if (element) request->elements.push_back(element);
            requests.emplace(remoteUrl, request);
            queue.Enqueue(request, static_cast<float>(priority));
        }
    }
    ProcessNextQueueElement();
}

// The flag is ignored, since the request's own isContent decides which path is written. Unlike
// QueueAssetDownload this neither changes the priority nor starts anything, and an unknown URL or
// null element is skipped.
void AssetsDownloadManager::AddWaitingElement(const std::string& remoteUrl, bool, const std::shared_ptr<AdData>& element) {
    std::lock_guard lock(requestLock);
    auto it = requests.find(remoteUrl);
    if (it == requests.end() || !element) return;
    auto& elements = it->second->elements;
    if (std::find(elements.begin(), elements.end(), element) == elements.end()) elements.push_back(element);
}

void AssetsDownloadManager::ProcessNextQueueElement() {
    {
        std::lock_guard lock(requestLock);
        // Another call is already in the loop below: leave it a note instead of starting a second
        // loop. A download that finishes inside StartDownload gets here through its callback, and
        // the outer loop then takes the next request without deeper recursion.
        if (_processing) {
            _processAgain = true;
            return;
        }
        _processing = true;
    }
    for (;;) {
        std::shared_ptr<AssetRequest> next;
        {
            std::lock_guard lock(requestLock);
            // Cleared before dequeuing, so that a call made during StartDownload is still seen
            // afterwards.
            _processAgain = false;
            if (activeDownloads < maximumActiveDownloads && queue.TryDequeue(next)) {
                // The slot is taken under the same lock as the check, which keeps the limit exact;
                // the download's callback gives it back.
                ++activeDownloads;
                next->isBeingDownloaded = true;
            }
        }
        if (next) StartDownload(next);
        std::lock_guard lock(requestLock);
        // A call starts one download and goes round again only if another call came in meanwhile.
        // Several such calls make one extra round.
        if (!next || !_processAgain) {
            _processing = false;
            return;
        }
    }
}

void AssetsDownloadManager::StartDownload(const std::shared_ptr<AssetRequest>& request) {
    auto assets = _assets();
    if (!assets) return;  // the slot stays taken: nothing will ever free it
    // The callbacks hold only a weak pointer and a copy of the URL, so one that arrives after the
    // manager is gone does nothing.
    std::weak_ptr<AssetsDownloadManager> weak = weak_from_this();
    const std::string url = request->remoteUrl;
    assets->DownloadTemporaryResource(
        url, ResourceVersion, {},
        [weak, url](std::shared_ptr<Assets::IAssetFileDownloadRequest> download) {
            if (auto self = weak.lock()) self->OnDownloadSucceeded(url, download ? download->DestinationPath() : std::string());
        },
        [weak, url](std::shared_ptr<Assets::IAssetFileDownloadRequest>) {
            if (auto self = weak.lock()) self->OnDownloadFailed(url);
        });
}

// Hands the path to every ad that joined the request by now; ads that ask later get it from
// localUrl in QueueAssetDownload.
void AssetsDownloadManager::OnDownloadSucceeded(const std::string& url, const std::string& localPath) {
    Log::InfoFormat("[CP] Received asset {0} {1}", url, localPath);
    {
        std::lock_guard lock(requestLock);
        auto it = requests.find(url);
        if (it == requests.end()) {
            Log::WarningFormat("[CP] Could not find matching request for url {0}", url);
        } else {
            AssetRequest& request = *it->second;
            request.localUrl = localPath;
            for (const auto& element : request.elements)
                (request.isContent ? element->localContentAssetUrl : element->localHostAssetUrl) = localPath;
        }
        // The slot is freed even when no request matches, since a download did end.
        --activeDownloads;
    }
    ProcessNextQueueElement();
}

// The order matters: the failure is recorded and the slot freed before listeners hear of it. A
// queue that reacts then sees HasFailed for this URL, skips the ad and can use the slot for
// another.
void AssetsDownloadManager::OnDownloadFailed(const std::string& url) {
    {
        std::lock_guard lock(requestLock);
        --activeDownloads;
        auto it = requests.find(url);
        if (it != requests.end()) it->second->failed = true;
    }
    Log::ErrorFormat("[CP] Could not download asset {0}", url);
    // Raised without requestLock, because listeners call back into methods that take it.
    DownloadFailed.Raise(url);
    // Needed even if no listener asked for anything, as other requests may be waiting for the
    // freed slot.
    ProcessNextQueueElement();
}

// Drops only what still waits. Running downloads go on and hold their slots until their callbacks,
// and the dropped requests stay on record.
void AssetsDownloadManager::StopAllDownloads() {
    std::lock_guard lock(requestLock);
    queue.Clear();
}

// True only while the request waits in the queue; once its download starts, this is false although
// the file is not there yet.
bool AssetsDownloadManager::IsQueued(const std::string& assetUrl) const {
    std::lock_guard lock(requestLock);
    auto it = requests.find(assetUrl);
    return it != requests.end() && queue.Contains(it->second);
}

bool AssetsDownloadManager::HasFailed(const std::string& assetUrl) const {
    std::lock_guard lock(requestLock);
    auto it = requests.find(assetUrl);
    return it != requests.end() && it->second->failed;
}

// None for an unknown URL and for a request that has left the queue.
std::optional<float> AssetsDownloadManager::QueuedPriority(const std::string& assetUrl) const {
    std::lock_guard lock(requestLock);
    auto it = requests.find(assetUrl);
    float priority = 0;
    if (it == requests.end() || !queue.TryGetPriority(it->second, priority)) return std::nullopt;
    return priority;
}

engine::Json AssetsDownloadManager::Snapshot() const {
    std::lock_guard lock(requestLock);
    engine::Json out = {{"waiting", engine::Json::array()},
                        {"downloading", engine::Json::array()},
                        {"done", engine::Json::array()},
                        {"failed", engine::Json::array()}};
    for (const auto& [url, request] : requests) {
        // The order of the tests counts: isBeingDownloaded is not reset when a download ends, so a
        // failed or finished request would read as downloading if that were tested first.
        const char* state = request->failed              ? "failed"
                            : !request->localUrl.empty() ? "done"
                            : request->isBeingDownloaded ? "downloading"
                                                         : "waiting";
        if (std::string(state) == "waiting" && !queue.Contains(request)) continue;  // stopped
        out[state].push_back(url);
    }
    out["active"] = activeDownloads;
    return out;
}

}  // namespace Strova::CrossPromo
