/*
 * Keeps the state, progress and outcome of one asset request and mirrors changes to its Activity.
 * Error and status are set first, then Finish or CancelDownload closes the request.
 */
#include "framework/assets/AssetRequest.h"

#include "framework/assets/AssetsRequestStatusCode.h"
#include "framework/core/logger/Log.h"

namespace Strova::Assets {

void AssetRequest::SetState(AssetRequestState state) {
    _state = state;
    if (state == AssetRequestState::Downloading && Activity) Activity->DownloadStarted();
}

void AssetRequest::SetProgress(float progress) {
    _progress = progress;
    // Loading progress is stored but not passed on, so the watchers' download figure moves only
    // while downloading.
    if (Activity && _state == AssetRequestState::Downloading) Activity->Progressed(progress);
}

// A failure without error text is turned into UnknownError, overwriting a status set earlier, so
// callers call SetError before Finish(false). Progress ends at 1 on failure too.
void AssetRequest::Finish(bool success) {
    if (success) {
        _isSuccessful = true;
        Log::Info("Asset request has been completed.");
    } else {
        _isSuccessful = false;
        if (_error.empty()) {
            _error = "Unknown texture request error.";
            _statusCode = AssetsRequestStatusCode::UnknownError;
            Log::Error("Asset request finished with an unknown error.");
        } else {
            Log::ErrorFormat("Asset request finished with an error: \"{0}\".", _error);
        }
    }
    _progress = 1;
    _state = AssetRequestState::Idle;
    _isDone = true;
    if (Activity) Activity->Finished(_isSuccessful, _statusCode, _error);
}

void AssetRequest::CancelDownload() {
    if (_state != AssetRequestState::Downloading) {
        Log::Warning("Cannot cancel request which is currently not downloading file.");
        return;
    }
    // Done first: the transfer's failure, reported while it is cancelled, must not finish it again.
    _isSuccessful = false;
    _error = AssetsRequestStatusCode::GetMessage(AssetsRequestStatusCode::ClientClosedRequest);
    _statusCode = AssetsRequestStatusCode::ClientClosedRequest;
    _progress = 1;
    _state = AssetRequestState::Idle;
    _isDone = true;
    if (Activity) Activity->Finished(false, _statusCode, _error);
    // The transfer may report its failure from within this call; those handlers check IsDone(),
    // which is already true.
    if (FileDownloadRequest) FileDownloadRequest->CancelDownload();
}

}  // namespace Strova::Assets
