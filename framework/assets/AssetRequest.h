#pragma once
#include <memory>
#include <string>

#include "framework/assets/AssetActivity.h"
#include "framework/assets/IAssetFileDownloadRequest.h"
#include "framework/assets/IAssetRequest.h"

namespace Strova::Assets {

// The request a load or download hands out. Main thread.
class AssetRequest : public virtual IAssetRequest, public std::enable_shared_from_this<AssetRequest> {
public:
    AssetRequest() = default;
    AssetRequest(const AssetRequest&) = delete;
    AssetRequest& operator=(const AssetRequest&) = delete;

    // The download under way or done for this request, if any.
    std::shared_ptr<IAssetFileDownloadRequest> FileDownloadRequest;
    // Watchers' view of it (events, the window's bar); may be none.
    std::shared_ptr<AssetActivity> Activity;

    AssetRequestState State() const override { return _state; }
    void SetState(AssetRequestState state);
    bool IsDone() const override { return _isDone; }
    bool IsSuccessful() const override { return _isSuccessful; }
    const std::string& Error() const override { return _error; }
    void SetError(std::string error) override { _error = std::move(error); }
    int32_t StatusCode() const override { return _statusCode; }
    void SetStatusCode(int32_t statusCode) override { _statusCode = statusCode; }
    float Progress() const override { return _progress; }
    virtual void SetProgress(float progress);

    virtual void Finish(bool success);
    // Only while downloading: the request ends at once, unsuccessful, with status 499.
    void CancelDownload() override;

private:
    AssetRequestState _state = AssetRequestState::Idle;
    bool _isDone = false;
    bool _isSuccessful = false;
    std::string _error;
    int32_t _statusCode = 0;
    float _progress = 0;
};

}  // namespace Strova::Assets
