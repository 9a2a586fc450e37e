/*
 * Extends the general request with the resulting bundle and events that hand over the request, so
 * one handler can serve several loads.
 */
#pragma once
#include <memory>

#include "engine/AssetBundle.h"
#include "engine/Event.h"
#include "framework/assets/IAssetRequest.h"

namespace Strova::Assets {

class IBundleRequest : public virtual IAssetRequest {
public:
    virtual std::shared_ptr<engine::AssetBundle> Bundle() const = 0;
    virtual engine::Event<IBundleRequest&>& Finished() = 0;
    virtual engine::Event<IBundleRequest&>& ProgressUpdated() = 0;
};

}  // namespace Strova::Assets
