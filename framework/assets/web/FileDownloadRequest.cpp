/*
 * Runs one HTTP download from the destination checks to the final event. StartDownload ends a
 * refused request at once; otherwise it starts FileDownloadThreadProcessor, which starts Watchdog,
 * streams the body into a claimed part file and passes the answer to OnTransferEnded. Completion,
 * CancelDownload and the time-out race for TryFinish, and only the winner goes on to Succeed or
 * FailRequest. Those two store the result under _mutex before they raise events, so listeners read
 * the final state. The atomics carry progress and end signals between the threads.
 */
#include "framework/assets/web/FileDownloadRequest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/Format.h"
#include "framework/assets/web/FileDownloaderStatusCode.h"
#include "framework/assets/web/UrlFileName.h"
#include "framework/core/logger/Log.h"
#include "framework/core/utility/ThreadUtility.h"
#include "platform/CurlTransport.h"
#include "platform/DeviceProfile.h"

namespace Strova::Web {

namespace fs = std::filesystem;
using Utility::FileUtility;
using Utility::TargetDirectory;

namespace {
bool IsDiskFull(int err) { return err == ENOSPC || err == EDQUOT; }

// "<destination>.part", or a numbered one while another download of the same destination runs.
std::string ClaimPartPath(const std::string& destination, int& err) {
    err = 0;
    bool folderMade = false;
    // For "a.zip" the tries are "a.zip.part", "a.zip.2.part" and so on up to "a.zip.16.part"; when
    // all 16 exist the claim fails with EEXIST.
    for (int n = 1; n <= 16; ++n) {
        std::string path = destination + (n == 1 ? "" : "." + std::to_string(n)) + FileDownloadRequest::PartExtension;
        // O_EXCL makes the test and the creation one step, so two downloads cannot both claim the
        // same name. The empty file stays behind as the claim.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // The folder may have gone meanwhile (a cache delete removes empty folders): once more.
        if (errno == ENOENT && !folderMade) {
            folderMade = true;
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(destination).parent_path(), ec);
            // The loop's ++n undoes this, so the same number is tried again. folderMade allows
            // that once; a second ENOENT is returned as the error.
            --n;
            continue;
        }
        if (errno != EEXIST) {
            err = errno;
            return {};
        }
    }
    err = EEXIST;
    return {};
}
}  // namespace

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, std::string destinationPath)
    : FileDownloadRequest(std::move(fileUrl), std::move(destinationPath), TargetDirectory::Global, 0) {}

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, std::string destinationPath, TargetDirectory targetDirectory)
    : FileDownloadRequest(std::move(fileUrl), std::move(destinationPath), targetDirectory, 0) {}

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, TargetDirectory targetDirectory)
    : FileDownloadRequest(std::move(fileUrl), targetDirectory, 0) {}

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, std::string destinationPath, int32_t timeout)
    : FileDownloadRequest(std::move(fileUrl), std::move(destinationPath), TargetDirectory::Global, timeout) {}

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, std::string destinationPath, TargetDirectory targetDirectory,
                                         int32_t timeout)
    : _fileUrl(std::move(fileUrl)),
      _destinationPath(FileUtility::GetGlobalPathToFile(destinationPath, targetDirectory)),
      _request(timeout) {
    // Copies the process-wide default at construction; a later change of it does not touch this
    // request, and the caller may still set the field.
    DispatchEventsInMainThread = DispatchEventsToMainThreadByDefault.load();
}

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, TargetDirectory targetDirectory, int32_t timeout)
    : _fileUrl(std::move(fileUrl)), _request(timeout) {
    DispatchEventsInMainThread = DispatchEventsToMainThreadByDefault.load();
    const std::string folder = FileUtility::GetGlobalPathToFile("", targetDirectory);
    _destinationPath = FileUtility::GetGlobalPathToFile(UrlFileName::Of(_fileUrl), targetDirectory);
    // The refusal is only recorded here, as no listener can be attached during construction;
    // StartDownload reports it.
    _destinationRefused = !FileUtility::IsPathInside(_destinationPath, folder);
}

FileDownloadRequest::~FileDownloadRequest() = default;

float FileDownloadRequest::DownloadProgress() const {
    std::lock_guard lock(_mutex);
    return _downloadProgress;
}

bool FileDownloadRequest::Completed() const {
    std::lock_guard lock(_mutex);
    return _completed;
}

std::string FileDownloadRequest::Error() const {
    std::lock_guard lock(_mutex);
    return _error;
}

int32_t FileDownloadRequest::StatusCode() const {
    std::lock_guard lock(_mutex);
    return _statusCode;
}

platform::HttpHeaders FileDownloadRequest::ResponseHeaders() const { return _request.Response().headers; }

void FileDownloadRequest::StartDownload() {
    if (_started.exchange(true)) {
        Log::ErrorFormat("The download of {0} has already been started.", _fileUrl);
        return;
    }
    if (_finished.load()) return;  // cancelled before it started
    if (_destinationRefused) {
        Log::ErrorFormat("Refused to download {0}: its file name would lie outside the target folder.", _fileUrl);
        if (TryFinish()) FailRequest("Invalid destination path for " + _fileUrl + ".", FileDownloaderStatusCode::BadWebRequest);
        return;
    }
    std::error_code ec;
    if (fs::exists(_destinationPath, ec) && !OverwriteIfExists) {
        if (TryFinish())
            FailRequest(engine::Format("Destination target file ({0}) exists. Set OverwriteIfExists to true, if you want "
                                           "to enable file overwrites.", std::string(_destinationPath)),
                        FileDownloaderStatusCode::FileAlreadyExist);
        return;
    }
    fs::path folder = fs::path(_destinationPath).parent_path();
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            if (TryFinish()) FailForWriteError(ec.value(), "cannot create " + folder.string() + ": " + ec.message());
            return;
        }
    }
    _client = platform::HttpClient::Current();
    if (!_client)
        _client = std::make_shared<platform::HttpClient>(std::make_shared<platform::CurlTransport>(),
                                                         std::make_shared<platform::SystemThreadStarter>());
    // Taken before the thread starts, so the work counts as in flight without a gap. The worker
    // ends it as its last step, and the catch below ends it when no worker could be started.
    _inFlight = std::make_unique<engine::WorkInFlight::Token>();
    auto self = shared_from_this();
    try {
        // The lambda's copy of self keeps the request alive until the worker returns, even if the
        // caller lets go of it.
        _client->Threads()->Start("download", [self] { self->FileDownloadThreadProcessor(); });
    } catch (const std::exception& e) {
        _inFlight->End();
        if (TryFinish())
            FailRequest(engine::Format("Unhandled exception during file download.\n{0} ", std::string(e.what())),
                        FileDownloaderStatusCode::FileSaveFailed);
    }
}

void FileDownloadRequest::FileDownloadThreadProcessor() {
    auto self = shared_from_this();
    const auto& sleeper = _client->Sleeper();
    try {
        _client->Threads()->Start("download-watch", [self] { self->Watchdog(); });
    } catch (const std::exception& e) {
        Log::WarningFormat("The download of {0} runs without its stall watchdog: {1}", _fileUrl, std::string(e.what()));
    }
    platform::HttpResponse response;
    std::string part;
    if (!platform::DeviceProfile::Current()->online) {
        // Being offline is shaped like a failed transfer, so OnTransferEnded handles it; part
        // stays empty and there is nothing to remove.
        response.networkError = true;
        response.error = "The device is offline";
    } else {
        int err = 0;
        part = ClaimPartPath(_destinationPath, err);
        if (part.empty()) {
            response.sinkErrno = err;
            response.error = "cannot create " + _destinationPath + PartExtension + ": " + std::strerror(err);
        } else {
            response = _request.DownloadFile(_client->Transport(), _fileUrl, part, _cancel,
                                             [this](const platform::HttpProgress& p) { OnProgress(p); });
        }
    }
    // Set before the outcome is worked out, so a watchdog that checks from now on leaves the
    // result to this thread.
    _transferDone.store(true);
    OnTransferEnded(response, part);
    sleeper->Leave();
    { std::lock_guard raised(_timeOutRaising); }
    _inFlight->End();
}

void FileDownloadRequest::Watchdog() {
    const auto& sleeper = _client->Sleeper();
    // With the default of 60000 the limit is 120. The loop goes on while the count is at most 120,
    // so it takes 121 waits without a chunk, about 60.5 seconds.
    const int64_t limit = _request.Timeout() / WatchdogWaitMs;
    while (!_transferDone.load() && !_finished.load() && _waitsWithoutProgress.load() <= limit) {
        sleeper->SleepMs(WatchdogWaitMs);
        if (!_transferDone.load()) _waitsWithoutProgress.fetch_add(1);
    }
    // The outcome is raised (or posted) before the transfer hears the cancel, so it is out before
    // the transfer ends the work in flight.
    {
        std::lock_guard raising(_timeOutRaising);
        // Checked again because the loop also ends when the transfer is done or the request is
        // finished, and either may have happened during the last sleep.
        if (!_transferDone.load() && TryFinish()) {
            FailRequest(FileDownloaderStatusCode::GetMessage(FileDownloaderStatusCode::Timeout), FileDownloaderStatusCode::Timeout);
            _cancel->Cancel();
        }
    }
    sleeper->Leave();
}

void FileDownloadRequest::OnProgress(const platform::HttpProgress& progress) {
    // Every chunk resets the count, even one that leaves the percentage unchanged, so a slow
    // transfer of a large file does not time out.
    _waitsWithoutProgress.store(0);
    if (_finished.load()) return;
    int percent = progress.percent;
    if (_lastPercent.exchange(percent) == percent) return;
    _pendingPercent.store(percent);
    // A queued delivery reads _pendingPercent when it runs: if 10, 11 and 12 percent arrive before
    // the main thread gets to it, listeners hear once, with 0.12.
    if (_progressQueued.exchange(true)) return;
    auto self = shared_from_this();
    RaiseEvents([self] {
        // Cleared before the percentage is read: a value stored after that read finds the flag
        // down and queues its own delivery. In the other order it could be lost.
        self->_progressQueued.store(false);
        // Progress posted before the success still counts; after a failure (a cancel) it is stale.
        if (self->Completed() && self->StatusCode() != FileDownloaderStatusCode::Success) return;
        float value = static_cast<float>(self->_pendingPercent.load()) / 100.0f;
        {
            std::lock_guard lock(self->_mutex);
            self->_downloadProgress = value;
        }
        self->DownloadProgressChanged.Raise();
        self->DownloadProgressChangedTo.Raise(value);
    });
}

void FileDownloadRequest::OnTransferEnded(const platform::HttpResponse& response, const std::string& partPath) {
    std::error_code ec;
    auto dropPart = [&] {
        if (!partPath.empty()) fs::remove(partPath, ec);
    };
    if (!TryFinish()) {  // cancelled or timed out meanwhile: only the partial data goes
        dropPart();
        return;
    }
    if (response.cancelled) {
        dropPart();
        FailRequest("Request has been cancelled.", FileDownloaderStatusCode::WebRequestCanceled);
        return;
    }
    // Looked at before IsSuccess, because a server can answer well while the file could not be
    // written, and such a part must not reach the destination.
    if (response.sinkErrno) {
        dropPart();
        FailForWriteError(response.sinkErrno, response.error);
        return;
    }
    if (response.IsSuccess()) {
        // The request overwrites by design: rename replaces what stands at the destination.
        fs::rename(partPath, _destinationPath, ec);
        if (ec) {
            dropPart();
            FailForWriteError(ec.value(), "cannot move the download to " + _destinationPath + ": " + ec.message());
            return;
        }
        Succeed();
        return;
    }
    dropPart();
    std::string message = response.networkError || response.status <= 0
                              ? response.error
                              : "The remote server returned an error: (" + std::to_string(response.status) + ").";
    // 404 gives BadWebRequest and 503 ServerError. Without an answer StatusCode() is 400, so an
    // offline device gives BadWebRequest too.
    FailRequest(message, FileDownloaderStatusCode::AnalyzeHttpStatusCode(_request.StatusCode()));
}

// May come at any time. Before the start, it makes StartDownload return early; during the
// transfer, the failure is raised without waiting and the worker removes the part later; after the
// end, TryFinish fails and the result stands.
void FileDownloadRequest::CancelDownload() {
    if (TryFinish()) FailRequest("Request has been cancelled.", FileDownloaderStatusCode::WebRequestCanceled);
    _cancel->Cancel();
}

void FileDownloadRequest::Succeed() {
    {
        std::lock_guard lock(_mutex);
        _statusCode = FileDownloaderStatusCode::Success;
        _error.clear();
        _completed = true;
    }
    // weak_from_this gives null where shared_from_this would throw for an object no shared_ptr
    // holds. The captured copy keeps the request alive until a posted delivery has run.
    auto self = weak_from_this().lock();
    RaiseEvents([this, self] {
        Succeded.Raise();
        Executed.Raise();
    });
}

void FileDownloadRequest::FailRequest(std::string errorMessage, int32_t statusCode) {
    // A 2xx answer whose transfer still failed maps to Success, which must not be stored for a
    // failure.
    if (statusCode == FileDownloaderStatusCode::Success) statusCode = FileDownloaderStatusCode::UnknownError;
    {
        std::lock_guard lock(_mutex);
        _error = std::move(errorMessage);
        _statusCode = statusCode;
        _completed = true;
    }
    auto self = weak_from_this().lock();
    auto raise = [this, self] {
        Failed.Raise();
        Executed.Raise();
    };
    RaiseEvents(raise);
}

void FileDownloadRequest::FailForWriteError(int err, const std::string& detail) {
    if (IsDiskFull(err)) {
        FailRequest("There is no space on the disk to download the file", FileDownloaderStatusCode::NoSpaceOnDisk);
        return;
    }
    FailRequest(engine::Format("Unhandled IO exception during file download.\n{0} ", std::string(detail)),
                FileDownloaderStatusCode::FileSaveFailed);
}

// Without main-thread dispatch the listeners run right here on the calling thread. Call it without
// _mutex held, because listeners may read the properties, which lock it.
void FileDownloadRequest::RaiseEvents(std::function<void()> raise) {
    if (DispatchEventsInMainThread) Utility::ThreadUtility::ExecuteOnMainThread(std::move(raise));
    else raise();
}

}  // namespace Strova::Web
