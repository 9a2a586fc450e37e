#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Transient.h"
#include "sdk/HouseAd.h"
#include "sdk/IAdsProvider.h"

namespace Talvane::HyperCasual {

// The bottom banner: the provider's, or every "PlovBannerInterval"-th show (counting from the
// first) a house banner, rotated every "BannerRefreshTime" seconds of real time (20 when it is
// absent, 0, negative or no finite number). Hidden while a full-screen ad is up and back after
// it as long as the game still wants it; a hide the game asks for ends that. A house banner is
// kept between displays until it has been on screen for longer than the refresh period.
// One per process (Instance). Main thread.
class BannerMechanism : public engine::Component {
public:
    ENGINE_COMPONENT(BannerMechanism)
    static constexpr const char* ObjectName = "BannerMechanism";
    static constexpr const char* IntervalKey = "PlovBannerInterval";
    static constexpr const char* RefreshKey = "BannerRefreshTime";
    static constexpr float DefaultRefreshSeconds = 20;

    engine::Event<> BannerShown;  // a house banner became visible

    bool bannerOnScreen = false;
    bool bannerShouldBeShowed = false;
    int count = 0;
    int interval = 0;
    float timer = 0;
    float refreshTimer = DefaultRefreshSeconds;
    bool timerRunning = false;
    float plovBannerTime = 0;
    bool plovOnScreen = false;
    bool interstitialOnScreen = false;

    static BannerMechanism* Instance();

    void SetAdsProvider(AdsProviderRef provider);
    IAdsProvider* AdsProvider() const { return _adsProvider->Get(); }
    void ShowBanner();
    void HideBanner(bool userAction);
    void FullscreenAdShowed();
    bool HasHouseBanner() const { return _currentlyDisplayedCrossPromoBanner->IsLoaded(); }

protected:
    void OnWake() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void AfterFullscreenAd();
    void CatchBanner();
    void ReadRefreshTime();
    void ReadInterval();
    static float Now();

    engine::Transient<AdsProviderRef> _adsProvider;
    engine::Transient<HouseAd> _currentlyDisplayedCrossPromoBanner;
    engine::Transient<engine::EventKey> _shownKey, _catchKey, _closeKey, _failKey, _cancelKey, _videoFailKey, _successKey;
    engine::Transient<bool> _forwardingShown = false;
    engine::Transient<bool> _listening = false;
};

}  // namespace Talvane::HyperCasual
