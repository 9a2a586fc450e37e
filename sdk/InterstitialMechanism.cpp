/*
 * Requests enter at ShowInterstitial, which tries a due house ad, then the provider, then a house
 * ad as a stopgap, and at last a delayed failure. Whichever source shows the ad, its callbacks are
 * forwarded to the same four events, so listeners need not know the source. The house ad sits in
 * _cpInterstitial from its load until it is hidden or fails to show. Callbacks hold an engine::Ref
 * and test it before use, because they can run after the component is gone.
 */
#include "sdk/InterstitialMechanism.h"

#include "engine/Format.h"
#include "sdk/FirebaseRemoteConfig.h"
#include "sdk/QVSDK.h"

namespace Talvane::HyperCasual {

using Strova::CrossPromo::AdUnit;

void InterstitialMechanism::Initialize() {
    GetConfiguration();
    // The configuration is read at once and again after each successful remote fetch. The flag
    // keeps a second Initialize from adding another handler, whose key would overwrite the one
    // OnDestroy needs.
    if (!_subscribed) {
        _fetchKey = FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add(
            engine::Event<>::Handler([ref = engine::Ref<InterstitialMechanism>(this)] {
                if (InterstitialMechanism* m = ref.Get()) m->GetConfiguration();
            }));
        _subscribed = true;
    }
}

void InterstitialMechanism::OnDestroy() {
    if (_subscribed) FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Remove(_fetchKey);
    if (IAdsProvider* provider = AdsProvider()) {
        provider->EndOfAdEvent.Remove(_endKey);
        provider->InterstitialClickedEvent.Remove(_clickKey);
        provider->InterstitialDisplayEvent.Remove(_displayKey);
        provider->AdFailEvent.Remove(_failKey);
    }
    _cpInterstitial->Destroy();
}

void InterstitialMechanism::GetConfiguration() {
    std::string value = QVSDK::GetParameter(IntervalKey);
    if (value.empty()) return;
    std::optional<int32_t> interval = engine::ParseInt(value);
    if (!interval) {
        cpInterstitialInterval = -1;
        return;
    }
    cpInterstitialInterval = *interval;
    // A positive interval loads the house ad ahead of time. With 0 the load waits until a request
    // or a readiness check needs it.
    if (cpInterstitialInterval > 0 && !_cpInterstitial->IsLoaded()) LoadCpInterstitial();
}

void InterstitialMechanism::SetAdsProvider(AdsProviderRef provider) {
    // A null provider is turned away as well, so it does not use up the single attachment.
    if (_adsProvider->Get() || !provider) return;
    _adsProvider = provider;
    IAdsProvider* p = provider.Get();
    engine::Ref<InterstitialMechanism> self(this);
    _endKey = p->EndOfAdEvent.Add(engine::Event<>::Handler([self] {
        if (InterstitialMechanism* m = self.Get()) m->InterstitialCloseEvent.Raise();
    }));
    _clickKey = p->InterstitialClickedEvent.Add(engine::Event<>::Handler([self] {
        if (InterstitialMechanism* m = self.Get()) m->InterstitialClickEvent.Raise();
    }));
    // The provider's own placement is not used: the mechanism knows the request's.
    _displayKey = p->InterstitialDisplayEvent.Add([self](const std::string&) {
        if (InterstitialMechanism* m = self.Get()) {
            ++m->_shown;
            m->InterstitialDisplayEvent.Raise(m->lastPlacement);
        }
    });
    _failKey = p->AdFailEvent.Add(engine::Event<>::Handler([self] {
        if (InterstitialMechanism* m = self.Get()) m->Fail();
    }));
}

void InterstitialMechanism::Fail() {
    ++_failed;
    InterstitialFailEvent.Raise();
}

bool InterstitialMechanism::LoadCpInterstitial() {
    if (cpInterstitialInterval < 0) return false;
    auto ad = HouseAd::Fetch(AdUnit::Interstitial);
    if (!ad) return false;
    engine::Ref<InterstitialMechanism> self(this);
    HouseAd::Handlers handlers;
    handlers.clicked = [self] {
        if (InterstitialMechanism* m = self.Get()) m->InterstitialClickEvent.Raise();
    };
    handlers.shown = [self] {
        if (InterstitialMechanism* m = self.Get()) {
            ++m->_shown;
            m->InterstitialDisplayEvent.Raise(m->lastPlacement);
        }
    };
    handlers.hidden = [self] {
        if (InterstitialMechanism* m = self.Get())
            m->StartRoutine(AtEndOfFrame(self, [](InterstitialMechanism& mech) {
                mech._cpInterstitial->Destroy();
                mech.InterstitialCloseEvent.Raise();
            }));
    };
    handlers.showFailed = [self] {
        if (InterstitialMechanism* m = self.Get())
            m->StartRoutine(AtEndOfFrame(self, [](InterstitialMechanism& mech) {
                mech._cpInterstitial->Destroy();
                mech.Fail();
            }));
    };
    _cpInterstitial->Keep(std::move(ad), std::move(handlers));
    return true;
}

bool InterstitialMechanism::IsInterstitialReady(const std::string& placement) {
    // This is more than a query: when the provider is not ready, the check can fetch a house ad.
    if (IAdsProvider* provider = AdsProvider(); provider && provider->IsInterstitialReady(placement)) return true;
    return _cpInterstitial->IsLoaded() || LoadCpInterstitial();
}

// A loaded or newly loaded house ad, shown with the counter reset; false when there is none.
bool InterstitialMechanism::ShowHouseAd() {
    if (!_cpInterstitial->IsLoaded() && !LoadCpInterstitial()) return false;
    normalAdsCounter = 0;
    _cpInterstitial->Get()->Show();
    return true;
}

void InterstitialMechanism::ShowInterstitial(const std::string& placement) {
    // Stored before anything is shown, because both display handlers report this field.
    lastPlacement = placement;
    // With an interval of 3 and the counter at 0, two requests go to the provider (1 and 2 are
    // below 3) and the third is due. If no house ad can be had, the provider is asked and the
    // counter keeps rising, so the next request is due again.
    if (cpInterstitialInterval >= 1 && normalAdsCounter + 1 >= cpInterstitialInterval && ShowHouseAd()) return;
    if (IAdsProvider* provider = AdsProvider(); provider && provider->IsInterstitialReady(placement)) {
        ++normalAdsCounter;
        provider->ShowAdWithLocation(placement);
        return;
    }
    if (cpInterstitialInterval >= 0 && ShowHouseAd()) return;
    StartRoutine(AtEndOfFrame(engine::Ref<InterstitialMechanism>(this), [](InterstitialMechanism& m) { m.Fail(); }));
}

void InterstitialMechanism::StartCachingInterstitial() {
    if (IAdsProvider* provider = AdsProvider()) provider->StartCachingInterstitial();
}

// The Ref is taken by value so that the coroutine owns it across the wait. As a plain function
// pointer, the callback cannot capture a component pointer and gets the checked one instead.
engine::Routine InterstitialMechanism::AtEndOfFrame(engine::Ref<InterstitialMechanism> self,
                                                     void (*then)(InterstitialMechanism&)) {
    co_await engine::EndOfFrame();
    if (InterstitialMechanism* m = self.Get()) then(*m);
}

}  // namespace Talvane::HyperCasual
