/*
 * Joins the shared request behaviour with the bundle interface: the overrides pass progress,
 * completion and cancellation on as events that carry this request.
 */
#pragma once
#include "framework/assets/AssetRequest.h"
#include "framework/assets/IBundleRequest.h"

namespace Strova::Assets {

// A request that ends with an asset bundle.
class BundleRequest : public AssetRequest, public IBundleRequest {
public:
    std::shared_ptr<engine::AssetBundle> Bundle() const override { return bundle; }
    engine::Event<IBundleRequest&>& Finished() override { return FinishedEvent; }
    engine::Event<IBundleRequest&>& ProgressUpdated() override { return ProgressUpdatedEvent; }

    void SetProgress(float progress) override;
    void Finish(bool success) override;
    void CancelDownload() override;

    // Null until the code running the load assigns it; callers of Bundle() share ownership.
    std::shared_ptr<engine::AssetBundle> bundle;
    engine::Event<IBundleRequest&> ProgressUpdatedEvent;
    engine::Event<IBundleRequest&> FinishedEvent;
};

}  // namespace Strova::Assets
