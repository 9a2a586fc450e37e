/*
 * Sets the contract for starting, following and cancelling one file transfer, with results read
 * from the request itself.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Strova::Assets {

// The download of one URL into one cache file with its meta record.
class IAssetFileDownloadRequest {
public:
    using ProgressCallback = std::function<void(float)>;
    using Callback = std::function<void(std::shared_ptr<IAssetFileDownloadRequest>)>;

    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~IAssetFileDownloadRequest() = default;
    virtual bool IsDone() const = 0;
    virtual bool IsSuccessful() const = 0;
    virtual int32_t StatusCode() const = 0;
    virtual void SetStatusCode(int32_t statusCode) = 0;
    virtual std::string Error() const = 0;
    // Absolute.
    virtual std::string DestinationPath() const = 0;
    virtual std::string FileUrl() const = 0;
    // The end callbacks receive the request, so a handler can read its status code, error and
    // destination path without capturing it.
    virtual void StartDownload(ProgressCallback downloadProgressChangedTo, Callback downloadSucceeded,
                               Callback downloadFailed) = 0;
    virtual void StartDownload() = 0;
    virtual void CancelDownload() = 0;
};

}  // namespace Strova::Assets
