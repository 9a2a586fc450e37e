/*
 * Joins the shared request behaviour with the texture interface: the overrides pass progress,
 * completion and cancellation on as events that carry this request.
 */
#pragma once
#include "framework/assets/AssetRequest.h"
#include "framework/assets/ITextureRequest.h"

namespace Strova::Assets {

// A request that ends with a texture.
class TextureRequest : public AssetRequest, public ITextureRequest {
public:
    std::shared_ptr<engine::Texture2D> LoadedTexture() const override { return loadedTexture; }
    engine::Event<ITextureRequest&>& Finished() override { return FinishedInternal; }
    engine::Event<ITextureRequest&>& ProgressUpdated() override { return ProgressUpdatedInternal; }

    void SetProgress(float progress) override;
    void Finish(bool success) override;
    void CancelDownload() override;

    // Null until the code running the load assigns it; callers of LoadedTexture() share ownership.
    std::shared_ptr<engine::Texture2D> loadedTexture;
    engine::Event<ITextureRequest&> FinishedInternal;
    engine::Event<ITextureRequest&> ProgressUpdatedInternal;
};

}  // namespace Strova::Assets
