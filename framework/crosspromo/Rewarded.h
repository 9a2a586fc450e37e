#pragma once
#include <memory>

#include "framework/crosspromo/RewardedAndroidListner.h"
#include "framework/crosspromo/WebViewAd.h"

namespace Strova::CrossPromo {

// A rewarded house video shown by the rewarded web view; it closes with or without the reward.
class Rewarded : public WebViewAd {
public:
    Rewarded(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl, DisplayedAdInfo info)
        : WebViewAd(AdUnit::Rewarded, std::move(identifier), std::move(localHostAssetUrl), std::move(localContentAssetUrl),
                    std::move(info)) {}

    engine::Event<bool> HiddenWithResult;
    bool GrantReward() const { return _grantReward; }

    // Fire and forget, with a new listener for the web view.
    void Show() override;
    void Hide() override { HideWithResult(false); }
    void HideWithResult(bool grantReward);
    // The listener's handle goes back to the native side.
    void ReleaseListener() { _listener.reset(); }

private:
    bool _grantReward = false;
    std::unique_ptr<RewardedAndroidListner> _listener;
};

}  // namespace Strova::CrossPromo
