/*
 * Puts bundle-typed events on top of the base request; each override calls the base first and
 * raises its event afterwards.
 */
#include "framework/assets/BundleRequest.h"

#include "framework/assets/AssetsRequestStatusCode.h"

namespace Strova::Assets {

void BundleRequest::SetProgress(float progress) {
    AssetRequest::SetProgress(progress);
    ProgressUpdatedEvent.Raise(*this);
}

void BundleRequest::Finish(bool success) {
    AssetRequest::Finish(success);
    FinishedEvent.Raise(*this);
}

void BundleRequest::CancelDownload() {
    // Read before the base call, since afterwards the state no longer tells whether a download was
    // running.
    const bool downloading = State() == AssetRequestState::Downloading;
    AssetRequest::CancelDownload();
    if (downloading && StatusCode() == AssetsRequestStatusCode::ClientClosedRequest) FinishedEvent.Raise(*this);
}

}  // namespace Strova::Assets
