/*
 * Puts texture-typed events on top of the base request; each override calls the base first and
 * raises its event afterwards.
 */
#include "framework/assets/TextureRequest.h"

#include "framework/assets/AssetsRequestStatusCode.h"

namespace Strova::Assets {

void TextureRequest::SetProgress(float progress) {
    AssetRequest::SetProgress(progress);
    ProgressUpdatedInternal.Raise(*this);
}

void TextureRequest::Finish(bool success) {
    AssetRequest::Finish(success);
    FinishedInternal.Raise(*this);
}

void TextureRequest::CancelDownload() {
    // Remembered before the base call, so that cancelling an idle or already loading request
    // raises no finish event here.
    const bool downloading = State() == AssetRequestState::Downloading;
    AssetRequest::CancelDownload();
    if (downloading && StatusCode() == AssetsRequestStatusCode::ClientClosedRequest) FinishedInternal.Raise(*this);
}

}  // namespace Strova::Assets
