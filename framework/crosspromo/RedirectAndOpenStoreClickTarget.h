#pragma once
#include <memory>
#include <optional>
#include <string>

#include "framework/crosspromo/IClickTarget.h"

namespace platform {
class HttpClient;
}

namespace Strova::CrossPromo {

// Follows the publisher's click tracking by hand: a 302 answer's Location is the link (a store
// page opens in the store app), any other answer means the tracking URL itself. A failed request
// or a link that cannot be opened leaves the click to the next target.
class RedirectAndOpenStoreClickTarget : public IClickTarget {
public:
    // Any host containing it is the store's web host.
    static constexpr const char* StoreWebHost = "play.google.com";

    int32_t Priority() const override { return 80; }
    void Initialize() override;
    void Deinitialize() override {}
    engine::Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo) override;

    // The link to open for an absolute URI: a store page becomes "market://details" with its
    // query; none for a malformed or relative URI.
    static std::optional<std::string> UrlToOpen(const std::string& uri);

private:
    std::shared_ptr<platform::HttpClient> httpClient;
};

}  // namespace Strova::CrossPromo
