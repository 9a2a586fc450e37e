#pragma once
#include "framework/crosspromo/WebViewAd.h"

namespace Strova::CrossPromo {

// A house banner: a 320 × 50 strip at the bottom of the screen, drawn by the banner web view.
// Hiding keeps it loaded; destroying unloads it.
class Banner : public WebViewAd {
public:
    Banner(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl, DisplayedAdInfo info)
        : WebViewAd(AdUnit::Banner, std::move(identifier), std::move(localHostAssetUrl), std::move(localContentAssetUrl),
                    std::move(info)) {}

    void Show() override;
    void Hide() override;
    void Destroy() override;
    void OnBannerExecuted(bool success) { OnAdExecuted(success); }
};

}  // namespace Strova::CrossPromo
