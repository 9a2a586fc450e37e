#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Event.h"
#include "engine/WorkInFlight.h"
#include "framework/assets/web/CoreWebClient.h"
#include "framework/core/utility/FileUtility.h"
#include "platform/CancelToken.h"
#include "platform/HttpClient.h"

namespace Strova::Web {

// Downloads one URL into one file. The transfer runs on a worker thread of its own (transport,
// threads and sleeps from platform::HttpClient::Current()); a watchdog on a second worker cancels
// it once more than timeout/500 half-second waits pass without a chunk ("Request timed out.",
// status 2). The data goes to "<destination>.part" and takes the destination's place only after a
// complete transfer, so a failure or a kill never leaves a truncated file there. Exactly one of
// Succeded and Failed is raised, then Executed: the first of completion, cancel and time-out wins.
// With DispatchEventsInMainThread every event reaches listeners on the main thread; progress then
// arrives when the percentage changed, at most one delivery queued at a time. Properties are safe
// to read from any thread. Held by a std::shared_ptr (the workers keep it alive). Used once.
class FileDownloadRequest : public std::enable_shared_from_this<FileDownloadRequest> {
public:
    static inline std::atomic<bool> DispatchEventsToMainThreadByDefault{false};
    static constexpr int64_t WatchdogWaitMs = 500;
    static constexpr const char* PartExtension = ".part";

    FileDownloadRequest(std::string fileUrl, std::string destinationPath);
    FileDownloadRequest(std::string fileUrl, std::string destinationPath, Utility::TargetDirectory targetDirectory);
    // The destination is the URL's file name (UrlFileName) in that folder.
    FileDownloadRequest(std::string fileUrl, Utility::TargetDirectory targetDirectory);
    FileDownloadRequest(std::string fileUrl, std::string destinationPath, int32_t timeout);
    FileDownloadRequest(std::string fileUrl, std::string destinationPath, Utility::TargetDirectory targetDirectory,
                        int32_t timeout);
    FileDownloadRequest(std::string fileUrl, Utility::TargetDirectory targetDirectory, int32_t timeout);
    ~FileDownloadRequest();
    FileDownloadRequest(const FileDownloadRequest&) = delete;
    FileDownloadRequest& operator=(const FileDownloadRequest&) = delete;

    engine::Event<float> DownloadProgressChangedTo;
    engine::Event<> DownloadProgressChanged;
    engine::Event<> Succeded;
    engine::Event<> Failed;
    engine::Event<> Executed;

    // Set before StartDownload.
    bool OverwriteIfExists = false;
    bool DispatchEventsInMainThread = false;

    void StartDownload();
    void CancelDownload();

    const std::string& FileUrl() const { return _fileUrl; }
    const std::string& DestinationPath() const { return _destinationPath; }
    int32_t Timeout() const { return _request.Timeout(); }
    float DownloadProgress() const;
    bool Completed() const;
    std::string Error() const;
    int32_t StatusCode() const;
    // The headers of the last answer (after redirects); empty before one arrived.
    platform::HttpHeaders ResponseHeaders() const;

private:
    void FileDownloadThreadProcessor();
    void Watchdog();
    void OnProgress(const platform::HttpProgress& progress);
    void OnTransferEnded(const platform::HttpResponse& response, const std::string& partPath);
    // The first caller wins the right to end the request.
    bool TryFinish() { return !_finished.exchange(true); }
    void Succeed();
    void FailRequest(std::string errorMessage, int32_t statusCode);
    void FailForWriteError(int err, const std::string& detail);
    void RaiseEvents(std::function<void()> raise);

    std::string _fileUrl;
    std::string _destinationPath;
    bool _destinationRefused = false;  // a URL whose file name would leave the target folder
    CoreWebClient _request;

    std::shared_ptr<platform::HttpClient> _client;
    std::shared_ptr<platform::CancelToken> _cancel = std::make_shared<platform::CancelToken>();
    std::unique_ptr<engine::WorkInFlight::Token> _inFlight;
    std::atomic<bool> _started{false};
    std::atomic<bool> _finished{false};
    std::atomic<bool> _transferDone{false};
    // Held by the watchdog while it decides on and raises a time-out; the transfer takes it before
    // it ends the work in flight, so a time-out raised as the transfer ends is out before anyone
    // waiting for the download goes on.
    std::mutex _timeOutRaising;
    std::atomic<int64_t> _waitsWithoutProgress{0};
    std::atomic<int> _lastPercent{-1};
    std::atomic<int> _pendingPercent{0};
    std::atomic<bool> _progressQueued{false};

    mutable std::mutex _mutex;
    float _downloadProgress = 0;
    bool _completed = false;
    std::string _error;
    int32_t _statusCode = 0;
};

}  // namespace Strova::Web
