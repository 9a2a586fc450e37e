/*
 * Extends the general request with the resulting texture and matching events.
 */
#pragma once
#include <memory>

#include "engine/Event.h"
#include "engine/Texture2D.h"
#include "framework/assets/IAssetRequest.h"

namespace Strova::Assets {

// The virtual base lets an implementation share one IAssetRequest with its other bases.
class ITextureRequest : public virtual IAssetRequest {
public:
    virtual std::shared_ptr<engine::Texture2D> LoadedTexture() const = 0;
    virtual engine::Event<ITextureRequest&>& Finished() = 0;
    virtual engine::Event<ITextureRequest&>& ProgressUpdated() = 0;
};

}  // namespace Strova::Assets
