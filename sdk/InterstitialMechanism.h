#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/Transient.h"
#include "sdk/HouseAd.h"
#include "sdk/IAdsProvider.h"

namespace Talvane::HyperCasual {

// Chooses, per interstitial request, between a house ad and the provider's interstitial and
// reports one set of events. "PlovInterstitialInterval" N ≥ 1 gives every N-th request to a house
// ad, 0 only the requests the provider cannot serve, -1 (or a value that is no number) none; an
// empty value keeps the last setting. Nothing to show fails one frame later, never inside the
// call. The display event carries the latest request's placement. Main thread.
class InterstitialMechanism : public engine::Component {
public:
    ENGINE_COMPONENT(InterstitialMechanism)
    static constexpr const char* ObjectName = "InterstitialMechanism";
    static constexpr const char* IntervalKey = "PlovInterstitialInterval";

    engine::Event<> InterstitialCloseEvent;
    engine::Event<const std::string&> InterstitialDisplayEvent;
    engine::Event<> InterstitialClickEvent;
    engine::Event<> InterstitialFailEvent;

    int normalAdsCounter = 0;
    int cpInterstitialInterval = -1;
    std::string lastPlacement;

    void Initialize();
    // Attached once; later ones are ignored.
    void SetAdsProvider(AdsProviderRef provider);
    IAdsProvider* AdsProvider() const { return _adsProvider->Get(); }
    bool IsInterstitialReady(const std::string& placement);
    void ShowInterstitial(const std::string& placement);
    void StartCachingInterstitial();
    void GetConfiguration();
    bool HasHouseAd() const { return _cpInterstitial->IsLoaded(); }
    int Shown() const { return _shown; }
    int Failed() const { return _failed; }

protected:
    void OnDestroy() override;

private:
    bool LoadCpInterstitial();
    bool ShowHouseAd();
    void Fail();
    static engine::Routine AtEndOfFrame(engine::Ref<InterstitialMechanism> self, void (*then)(InterstitialMechanism&));

    engine::Transient<HouseAd> _cpInterstitial;
    engine::Transient<AdsProviderRef> _adsProvider;
    engine::Transient<engine::EventKey> _fetchKey, _endKey, _clickKey, _displayKey, _failKey;
    engine::Transient<bool> _subscribed = false;
    int _shown = 0;
    int _failed = 0;
};

}  // namespace Talvane::HyperCasual
