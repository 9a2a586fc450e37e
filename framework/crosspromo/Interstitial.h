#pragma once
#include "framework/crosspromo/WebViewAd.h"

namespace Strova::CrossPromo {

// A full-screen house ad shown by the interstitial web view; hiding ends it.
class Interstitial : public WebViewAd {
public:
    Interstitial(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl,
                 DisplayedAdInfo info)
        : WebViewAd(AdUnit::Interstitial, std::move(identifier), std::move(localHostAssetUrl),
                    std::move(localContentAssetUrl), std::move(info)) {}

    // Fire and forget: a disposed ad's error does not reach the caller.
    void Show() override;
    void Hide() override;
};

}  // namespace Strova::CrossPromo
