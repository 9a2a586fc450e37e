#pragma once
#include <memory>

#include "framework/crosspromo/IImpressionTarget.h"

namespace platform {
class HttpClient;
}

namespace Strova::CrossPromo {

// Calls the impression-tracking URL, up to three times in a row until a 2xx answer.
class DefaultImpressionTarget : public IImpressionTarget {
public:
    static constexpr int Attempts = 3;

    DefaultImpressionTarget();
    int32_t Priority() const override { return 0; }
    void Initialize() override {}
    void Deinitialize() override {}
    engine::Task<bool> ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo) override;

private:
    std::shared_ptr<platform::HttpClient> httpClient;
};

}  // namespace Strova::CrossPromo
