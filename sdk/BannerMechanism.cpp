/*
 * Alternates the bottom banner between the provider's ads and house ads, and brings it back after
 * full-screen ads. ShowBanner picks the source from the show count; when the period is over,
 * OnFrame hides and shows again, which moves the count on and so changes the source.
 * bannerShouldBeShowed holds what the game wants and bannerOnScreen what counts as up, so a hide
 * made for a full-screen ad can be undone later.
 */
#include "sdk/BannerMechanism.h"

#include <cmath>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "sdk/QVSDK.h"

namespace Talvane::HyperCasual {

using Strova::CrossPromo::AdUnit;

namespace {
engine::Ref<BannerMechanism>& InstanceSlot() {
    static engine::Ref<BannerMechanism> instance;
    return instance;
}
}  // namespace

BannerMechanism* BannerMechanism::Instance() { return InstanceSlot().Get(); }

float BannerMechanism::Now() { return static_cast<float>(engine::Engine::Current().GetClock().UnscaledTime()); }

void BannerMechanism::OnWake() {
    InstanceSlot() = engine::Ref<BannerMechanism>(this);
    // One handler serves the five ways a full-screen ad can end. It holds a reference, so a call
    // after the component is gone does nothing.
    auto after = engine::Event<>::Handler([self = engine::Ref<BannerMechanism>(this)] {
        if (BannerMechanism* m = self.Get()) m->AfterFullscreenAd();
    });
    _closeKey = QVSDK::InterstitialCloseEvent().Add(after);
    _failKey = QVSDK::InterstitialFailEvent().Add(after);
    _cancelKey = QVSDK::VideoCancelEvent().Add(after);
    _videoFailKey = QVSDK::VideoFailEvent().Add(after);
    _successKey = QVSDK::VideoSuccessEvent().Add(after);
    _listening = true;
}

void BannerMechanism::OnDestroy() {
    if (_listening) {
        QVSDK::InterstitialCloseEvent().Remove(_closeKey);
        QVSDK::InterstitialFailEvent().Remove(_failKey);
        QVSDK::VideoCancelEvent().Remove(_cancelKey);
        QVSDK::VideoFailEvent().Remove(_videoFailKey);
        QVSDK::VideoSuccessEvent().Remove(_successKey);
    }
    if (IAdsProvider* p = AdsProvider()) p->BannerShowEvent.Remove(_catchKey);
    _currentlyDisplayedCrossPromoBanner->Destroy();
    // A newer instance may already occupy the slot and must stay there.
    if (InstanceSlot().Get() == this) InstanceSlot() = {};
}

void BannerMechanism::SetAdsProvider(AdsProviderRef provider) {
    if (_adsProvider->Get() || !provider) return;
    _adsProvider = provider;
    _catchKey = provider.Get()->BannerShowEvent.Add(engine::Event<>::Handler([self = engine::Ref<BannerMechanism>(this)] {
        if (BannerMechanism* m = self.Get()) m->CatchBanner();
    }));
}

// Text that is not a number keeps the previous period. NaN would pass the test for negative
// values, hence the isfinite check beside it.
void BannerMechanism::ReadRefreshTime() {
    std::string value = QVSDK::GetParameter(RefreshKey);
    if (value.empty()) {
        refreshTimer = DefaultRefreshSeconds;
    } else if (std::optional<float> parsed = engine::ParseFloat(value)) {
        refreshTimer = *parsed;
    } else {
        engine::Console::Warning("plov banner time refresh parse error: \"" + value + "\" is not a number");
    }
    // A period of 0 or less would reload the banner every frame.
    if (refreshTimer < 0 || !std::isfinite(refreshTimer)) {
        engine::Console::Warning("BannerMechanism: \"BannerRefreshTime\" " + engine::FloatToString(refreshTimer) +
                                 " is no period; 20 seconds are used");
        refreshTimer = DefaultRefreshSeconds;
    }
    if (refreshTimer == 0) refreshTimer = DefaultRefreshSeconds;
}

void BannerMechanism::ReadInterval() {
    std::string value = QVSDK::GetParameter(IntervalKey);
    interval = 0;
    if (value.empty()) return;
    if (std::optional<int32_t> parsed = engine::ParseInt(value)) interval = *parsed;
    else engine::Console::Warning("jes banner config parse error: \"" + value + "\" is not a whole number");
}

void BannerMechanism::ShowBanner() {
    if (bannerOnScreen || interstitialOnScreen) return;
    // This call also clears bannerShouldBeShowed, so the flag has to be set after it.
    HideBanner(true);
    bannerShouldBeShowed = true;
    ReadRefreshTime();
    timerRunning = true;
    timer = Now();
    ReadInterval();
    IAdsProvider* provider = AdsProvider();
    // The count starts at 0, so an interval of 3 gives house turns at counts 0, 3 and 6: the
    // first, fourth and seventh show. Testing the interval first also prevents a division by zero.
    if (interval > 0 && count % interval == 0) {
        plovOnScreen = true;
        HouseAd& house = _currentlyDisplayedCrossPromoBanner;
        if (!house.IsLoaded()) house.Keep(HouseAd::Fetch(AdUnit::Banner), {});
        if (Strova::CrossPromo::IAd* ad = house.Get()) {
            _shownKey = ad->Shown().Add(engine::Event<>::Handler([self = engine::Ref<BannerMechanism>(this)] {
                if (BannerMechanism* m = self.Get()) m->BannerShown.Raise();
            }));
            _forwardingShown = true;
            ad->Show();
        }
        if (provider) provider->HideBanner();
        bannerOnScreen = true;
        ++count;
        return;
    }
    if (!provider) return;
    provider->ShowBanner();
    bannerOnScreen = true;
    ++count;
}

void BannerMechanism::HideBanner(bool userAction) {
    // Must run before plovOnScreen is cleared; timer still holds the start of this show.
    if (plovOnScreen) plovBannerTime += Now() - timer;
    if (userAction) bannerShouldBeShowed = false;
    plovOnScreen = false;
    bannerOnScreen = false;
    timerRunning = false;
    HouseAd& house = _currentlyDisplayedCrossPromoBanner;
    if (Strova::CrossPromo::IAd* ad = house.Get()) {
        // A kept ad gets a new subscription at its next show; with this one left in place,
        // BannerShown would be raised twice.
        if (_forwardingShown) ad->Shown().Remove(_shownKey);
        _forwardingShown = false;
        // With a period of 20, a house ad hidden after 8 seconds is kept; if its next turn lasts
        // 15, the total of 23 destroys it and the following house turn fetches a new one.
        if (plovBannerTime > refreshTimer) {
            house.Destroy();
            plovBannerTime = 0;
        } else {
            ad->Hide();
        }
    }
    if (IAdsProvider* provider = AdsProvider()) provider->HideBanner();
}

void BannerMechanism::FullscreenAdShowed() {
    interstitialOnScreen = true;
    if (bannerOnScreen) HideBanner(false);
}

void BannerMechanism::AfterFullscreenAd() {
    interstitialOnScreen = false;
    if (bannerShouldBeShowed && !bannerOnScreen) ShowBanner();
}

// Runs when the provider reports its banner as shown. During a house turn that banner is hidden
// again, so the two do not overlap.
void BannerMechanism::CatchBanner() {
    if (!plovOnScreen) return;
    if (IAdsProvider* provider = AdsProvider()) provider->HideBanner();
}

void BannerMechanism::OnFrame() {
    if (!timerRunning || !(Now() - timer > refreshTimer)) return;
    // With no house turns the provider refreshes its own banner.
    if (interval == 0) return;
    // ShowBanner returns early while bannerOnScreen is set, so the hide has to come first.
    HideBanner(false);
    ShowBanner();
}

}  // namespace Talvane::HyperCasual
