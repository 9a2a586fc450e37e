/*
 * Runs one download into a cache file and leaves a meta record for it. StartDownload hooks the
 * transfer's progress, success and failure events, removes the old copy, then starts the transfer.
 * Success writes the record, moves the file to its extended name if one applies and settles the
 * result; failure deletes what was saved. Both ends go through Finalize, which fixes flags and
 * status and unhooks the events, and then TakeCallback, which releases the stored callbacks and
 * returns the one to call.
 */
#include "framework/assets/AssetFileDownloadRequest.h"

#include <algorithm>
#include <cctype>

#include "framework/assets/AssetsRequestStatusCode.h"
#include "framework/assets/Cache.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/logger/Log.h"

namespace Strova::Assets {

using Utility::FileUtility;

// Members initialise in declaration order, so the transfer gets relativeSavePath before it is
// moved from; declaring _relativeSavePath first would hand the transfer a moved-from string.
AssetFileDownloadRequest::AssetFileDownloadRequest(std::string url, std::string relativeSavePath, uint32_t version,
                                                   int32_t timeout, bool appendExtension)
    : _fileDownloadRequest(std::make_shared<Web::FileDownloadRequest>(std::move(url), relativeSavePath,
                                                                      Cache::CacheTargetDirectory, timeout)),
      _relativeSavePath(std::move(relativeSavePath)),
      _version(version),
      _appendExtension(appendExtension) {
    // The handlers change this object without locks, so the events have to arrive on the main
    // thread.
    _fileDownloadRequest->DispatchEventsInMainThread = true;
    _fileDownloadRequest->OverwriteIfExists = true;
}

// Builds a request that is over from the start: StartDownload on it only logs and returns.
// Unsuccessful here means AlreadyDownloading, with that message as the request's own error.
std::shared_ptr<AssetFileDownloadRequest> AssetFileDownloadRequest::Finished(std::string url, std::string relativeSavePath,
                                                                             uint32_t version, int32_t timeout,
                                                                             bool successful) {
    auto request = std::make_shared<AssetFileDownloadRequest>(std::move(url), std::move(relativeSavePath), version, timeout);
    request->_downloadStarted = true;
    request->_isDone = true;
    request->_isSuccessful = successful;
    request->_statusCode = successful ? AssetsRequestStatusCode::Success : AssetsRequestStatusCode::AlreadyDownloading;
    if (!successful) request->_error = AssetsRequestStatusCode::GetMessage(AssetsRequestStatusCode::AlreadyDownloading);
    return request;
}

std::string AssetFileDownloadRequest::ExtensionForContentType(std::string_view contentType) {
    // Without a ";" find gives npos and substr keeps the whole text. For example " Image/PNG; q=1"
    // is cut to " Image/PNG", trimmed, lowered to "image/png" and gives ".png".
    std::string_view media = contentType.substr(0, contentType.find(';'));
    while (!media.empty() && std::isspace(static_cast<unsigned char>(media.front()))) media.remove_prefix(1);
    while (!media.empty() && std::isspace(static_cast<unsigned char>(media.back()))) media.remove_suffix(1);
    std::string type(media);
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    if (type == "video/mp4") return ".mp4";
    if (type == "text/html") return ".html";
    if (type == "image/png") return ".png";
    if (type == "image/gif") return ".gif";
    if (type == "image/jpg" || type == "image/jpeg") return ".jpg";
    return {};
}

std::string AssetFileDownloadRequest::Error() const { return _error ? *_error : _fileDownloadRequest->Error(); }

std::string AssetFileDownloadRequest::DestinationPath() const {
    return FileUtility::GetGlobalPathToFile(_relativeSavePath, Cache::CacheTargetDirectory);
}

// A repeated call or a finished request is refused with a log line only; the callbacks passed in
// are dropped uncalled.
void AssetFileDownloadRequest::StartDownload(ProgressCallback downloadProgressChangedTo, Callback downloadSucceeded,
                                             Callback downloadFailed) {
    if (_isDone) {
        Log::Error("The download process has already been finalized.");
        return;
    }
    if (_downloadStarted) {
        Log::Error("The download process has already been started");
        return;
    }
    _downloadStarted = true;
    // The handlers below capture a bare this; the self-reference keeps it valid until Finalize
    // removes them.
    _keepAlive = shared_from_this();
    _progressCallback = std::move(downloadProgressChangedTo);
    _successCallback = std::move(downloadSucceeded);
    _failureCallback = std::move(downloadFailed);
    _progressKey = _fileDownloadRequest->DownloadProgressChangedTo.Add([this](float p) {
        if (Activity) Activity->Progressed(p);
        if (_progressCallback) _progressCallback(p);
    });
    _succeededKey = _fileDownloadRequest->Succeded.Add([this] { OnSucceeded(); });
    _failedKey = _fileDownloadRequest->Failed.Add([this] { OnFailed(); });
    DeleteStaleCopy();
    if (Activity) {
        Activity->SetSource("server");
        Activity->SetDestination(DestinationPath());
        Activity->Started();
        Activity->DownloadStarted();
    }
    _fileDownloadRequest->StartDownload();
}

// What a meta calls up to date must never be a copy this download is replacing: the old record
// and the data it names go before the transfer starts.
void AssetFileDownloadRequest::DeleteStaleCopy() {
    const std::string meta = _relativeSavePath + Cache::MetaExtension;
    auto record = Cache::LoadFileMeta(meta);
    // With path a/b and extension .png the data is a/b.png and goes here. Without an extension the
    // data sits at the path itself and is left to OverwriteIfExists.
    if (record && !record->fileExtension.empty())
        FileUtility::DeleteFile(_relativeSavePath + record->fileExtension, Cache::CacheTargetDirectory);
    FileUtility::DeleteFile(meta, Cache::CacheTargetDirectory);
}

void AssetFileDownloadRequest::OnSucceeded() {
    // Finalize drops _keepAlive, so this copy holds the object until the callback has returned.
    auto self = _keepAlive;
    const std::string contentType = _fileDownloadRequest->ResponseHeaders().Value("Content-Type");
    const std::string extension = _appendExtension ? ExtensionForContentType(contentType) : std::string();
    try {
        // The record is made under the path without the extension, the one a later DeleteStaleCopy
        // starts from, so this comes before _relativeSavePath changes.
        Cache::CreateFileMeta(_relativeSavePath, _version, contentType, extension);
    } catch (const InvalidOperationException&) {
        Log::ErrorFormat("Could not create meta file for asset '{0}' in version '{1}'. The file might be corrupted.",
                         _relativeSavePath, _version);
        Finalize(false);
        TakeCallback(_failureCallback)(self);
        return;
    }
    if (!extension.empty()) {
        const std::string target = _relativeSavePath + extension;
        // The new data replaces an older copy under the same name.
        FileUtility::DeleteFile(target, Cache::CacheTargetDirectory);
        bool moved = false;
        try {
            moved = FileUtility::MoveFile(_relativeSavePath, target, Cache::CacheTargetDirectory);
        } catch (const std::exception& e) {
            Log::ErrorFormat("Could not move the download to '{0}': {1}", target, std::string(e.what()));
        }
        if (!moved) {
            Cache::DeleteFile(_relativeSavePath, true);
            _error = AssetsRequestStatusCode::GetMessage(AssetsRequestStatusCode::ResourceSaveFailed);
            // The transfer itself succeeded, so its status and error text would not describe this
            // failure; the override and _error replace them.
            _statusOverride = AssetsRequestStatusCode::ResourceSaveFailed;
            Finalize(false);
            TakeCallback(_failureCallback)(self);
            return;
        }
        // Changed before Finalize, which reports DestinationPath() to watchers, and before the
        // callback, which may read RelativeSavePath().
        _relativeSavePath = target;
    }
    Finalize(true);
    TakeCallback(_successCallback)(self);
}

void AssetFileDownloadRequest::OnFailed() {
    auto self = _keepAlive;
    Cache::DeleteFile(_relativeSavePath, true);
    Finalize(false);
    TakeCallback(_failureCallback)(self);
}

void AssetFileDownloadRequest::Finalize(bool success) {
    _isSuccessful = success;
    _isDone = true;
    _statusCode = _statusOverride ? *_statusOverride
                                  : AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(_fileDownloadRequest->StatusCode());
    // When the record could not be written, the transfer's own status can still be Success; it
    // becomes UnknownError so that a failure does not carry status 0.
    if (!success && _statusCode == AssetsRequestStatusCode::Success) _statusCode = AssetsRequestStatusCode::UnknownError;
    _fileDownloadRequest->DownloadProgressChangedTo.Remove(_progressKey);
    _fileDownloadRequest->Succeded.Remove(_succeededKey);
    _fileDownloadRequest->Failed.Remove(_failedKey);
    if (Activity) {
        Activity->SetDestination(DestinationPath());
        Activity->Finished(success, _statusCode, success ? std::string() : Error());
    }
    _keepAlive.reset();
}

// The callback to call once: the request lets go of all of them first, since what they hold
// (the caller's request) may hold this one.
IAssetFileDownloadRequest::Callback AssetFileDownloadRequest::TakeCallback(Callback& chosen) {
    // A moved-from std::function has an unspecified state, so the chosen member is cleared with
    // the others. An empty callback becomes one that does nothing, since calling an empty
    // std::function throws.
    IAssetFileDownloadRequest::Callback once = std::move(chosen);
    _successCallback = nullptr;
    _failureCallback = nullptr;
    _progressCallback = nullptr;
    if (!once) return [](std::shared_ptr<IAssetFileDownloadRequest>) {};
    return once;
}

// Leaves the flags alone; they change when the transfer reports its end through the events hooked
// in StartDownload.
void AssetFileDownloadRequest::CancelDownload() { _fileDownloadRequest->CancelDownload(); }

}  // namespace Strova::Assets
