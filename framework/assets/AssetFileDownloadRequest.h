#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/assets/AssetActivity.h"
#include "framework/assets/IAssetFileDownloadRequest.h"
#include "framework/assets/web/FileDownloadRequest.h"

namespace Strova::Assets {

// Downloads one URL into one cache file (relative to the persistent data folder), names the file
// by the server's Content-Type and writes its meta record. Temporary resources get the type's
// extension appended; a named resource keeps its path (its meta records no extension), so its
// lookup, cleanup and delete all find it. Main thread; the callbacks run there. Held by a
// std::shared_ptr; it keeps itself alive until the download ended.
class AssetFileDownloadRequest : public IAssetFileDownloadRequest,
                                 public std::enable_shared_from_this<AssetFileDownloadRequest> {
public:
    AssetFileDownloadRequest(std::string url, std::string relativeSavePath, uint32_t version, int32_t timeout,
                             bool appendExtension = true);

    // The extension for a Content-Type, matched by its media type (before any ";", trimmed, any
    // case): video/mp4, text/html, image/png, image/gif, image/jpg and image/jpeg; "" otherwise.
    static std::string ExtensionForContentType(std::string_view contentType);

    bool IsDone() const override { return _isDone; }
    bool IsSuccessful() const override { return _isSuccessful; }
    int32_t StatusCode() const override { return _statusCode; }
    void SetStatusCode(int32_t statusCode) override { _statusCode = statusCode; }
    std::string Error() const override;
    std::string DestinationPath() const override;
    std::string FileUrl() const override { return _fileDownloadRequest->FileUrl(); }
    const std::string& RelativeSavePath() const { return _relativeSavePath; }
    uint32_t Version() const { return _version; }

    void StartDownload(ProgressCallback downloadProgressChangedTo, Callback downloadSucceeded,
                       Callback downloadFailed) override;
    void StartDownload() override { StartDownload({}, {}, {}); }
    void CancelDownload() override;

    // A finished request for a file already in place (a cached or shipped copy).
    static std::shared_ptr<AssetFileDownloadRequest> Finished(std::string url, std::string relativeSavePath,
                                                              uint32_t version, int32_t timeout, bool successful);

    // Watchers' view of a download that no asset request carries (temporary downloads).
    std::shared_ptr<AssetActivity> Activity;

    const std::shared_ptr<Web::FileDownloadRequest>& Download() const { return _fileDownloadRequest; }

private:
    void OnSucceeded();
    void OnFailed();
    void Finalize(bool success);
    void DeleteStaleCopy();
    IAssetFileDownloadRequest::Callback TakeCallback(IAssetFileDownloadRequest::Callback& chosen);

    std::shared_ptr<Web::FileDownloadRequest> _fileDownloadRequest;
    std::string _relativeSavePath;
    uint32_t _version;
    bool _appendExtension;
    bool _isDone = false;
    bool _isSuccessful = false;
    int32_t _statusCode = 0;
    std::optional<std::string> _error;  // set when the failure is this request's own, not the transfer's
    std::optional<int32_t> _statusOverride;
    bool _downloadStarted = false;
    ProgressCallback _progressCallback;
    Callback _successCallback;
    Callback _failureCallback;
    std::shared_ptr<AssetFileDownloadRequest> _keepAlive;
    engine::EventKey _progressKey, _succeededKey, _failedKey;
};

}  // namespace Strova::Assets
