#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/DisplayedAdInfo.h"
#include "framework/crosspromo/IAd.h"

namespace Strova::CrossPromo {

// What the banner, the interstitial and the rewarded ad share: one creative shown by an Android
// web view from its downloaded page and content file, known to the web view by its identifier.
// After destruction a show reports the disposed error (through the error switch) and does
// nothing. Main thread.
class WebViewAd : public IAd, public std::enable_shared_from_this<WebViewAd> {
public:
    static constexpr const char* DisposedMessage =
        "This ad is disposed and should no longer be used. Request new ad through the service.";

    WebViewAd(AdUnit unit, std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl,
              DisplayedAdInfo info);

    engine::Event<>& Shown() override { return _shown; }
    engine::Event<>& Hidden() override { return _hidden; }
    engine::Event<>& ShowFailed() override { return _showFailed; }
    engine::Event<>& Clicked() override { return _clicked; }

    // Only the first impression counts.
    void Impress() override;
    // Fire and forget: the service's click, then Clicked.
    void Click() override;
    void Destroy() override { isDestroyed = true; }

    // The web view's answer to a show: impressed and Shown, or ShowFailed.
    void OnAdExecuted(bool success);

    const std::string& Identifier() const { return identifier; }
    const std::string& LocalHostAssetUrl() const { return localHostAssetUrl; }
    const std::string& LocalContentAssetUrl() const { return localContentAssetUrl; }
    const DisplayedAdInfo& CurrentlyDisplayedAdInfo() const { return currentlyDisplayedAdInfo; }
    bool IsDestroyed() const { return isDestroyed; }
    bool ImpressionTracked() const { return impressionTracked; }
    void MarkDestroyed() { isDestroyed = true; }

    // {"$asset_path_0$":"<content path>"}, compact.
    std::string DisplayContentJson() const;

protected:
    // False (after the disposed error) when the ad was destroyed.
    bool CheckUsable() const;
    // The show log line, with the format's name.
    void LogShow(const char* what) const;
    // Runs the show as a fire-and-forget operation: an error raised in it is logged as the
    // operation's fault and never reaches the caller of Show().
    static void ShowInTask(const char* what, std::function<void()> show);

    AdUnit _unit;
    bool isDestroyed = false;
    std::string identifier;
    std::string localHostAssetUrl;
    std::string localContentAssetUrl;
    bool impressionTracked = false;
    DisplayedAdInfo currentlyDisplayedAdInfo;

private:
    engine::Event<> _shown, _hidden, _showFailed, _clicked;
};

}  // namespace Strova::CrossPromo
