#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/Transient.h"
#include "sdk/HouseAd.h"
#include "sdk/IAdsProvider.h"

namespace Talvane::HyperCasual {

// Shows rewarded videos from the provider or, on its turn ("PlovRewardedInterval", read as the
// interstitial mechanism reads its interval) or when the provider has none, a house video, and
// reports one outcome per show: success, cancel or failure. Readiness is the provider's alone
// while there is one. A house video's close is a success when it granted the reward, else a
// cancel; after its close or failure the next one is fetched at once. Every event goes through
// the six raising operations, which a subclass may override. Main thread.
class RewardedMechanism : public engine::Component {
public:
    ENGINE_COMPONENT(RewardedMechanism)
    static constexpr const char* ObjectName = "RewardedMechanism";
    static constexpr const char* IntervalKey = "PlovRewardedInterval";

    engine::Event<> VideoCachedSuccessfulEvent;
    engine::Event<const std::string&> VideoDisplayEvent;
    engine::Event<> VideoSuccessEvent;
    engine::Event<const std::string&> VideoFailEvent;
    engine::Event<> VideoCanceledEvent;
    engine::Event<> VideoClickEvent;

    int normalAdsCounter = 0;
    int cpRewardedInterval = -1;
    std::string lastPlacement;

    void Initialize();
    void SetAdsProvider(AdsProviderRef provider);
    IAdsProvider* AdsProvider() const { return _adsProvider->Get(); }
    bool IsRewardedReady(const std::string& placement);
    bool IsRewardedShowed();
    void ShowRewarded(const std::string& placement);
    void GetConfiguration();
    bool HasHouseAd() const { return _cpRewarded->IsLoaded(); }
    int Succeeded() const { return _succeeded; }
    int Canceled() const { return _canceled; }
    int Failed() const { return _failed; }

protected:
    virtual void OnVideoCachedSuccessfulEvent();
    virtual void OnVideoDisplayEvent(const std::string& placement);
    virtual void OnVideoSuccessEvent();
    virtual void OnVideoFailEvent(const std::string& placement);
    virtual void OnVideoCanceledEvent();
    virtual void OnVideoClickEvent();
    void OnDestroy() override;

private:
    bool LoadCpRewarded();
    bool ShowHouseAd();
    void HouseClosed();
    void HouseFailed();
    static engine::Routine AtEndOfFrame(engine::Ref<RewardedMechanism> self, void (*then)(RewardedMechanism&));

    engine::Transient<HouseAd> _cpRewarded;
    engine::Transient<AdsProviderRef> _adsProvider;
    engine::Transient<engine::EventKey> _fetchKey, _cachedKey, _displayKey, _successKey, _failKey, _cancelKey, _clickKey;
    engine::Transient<bool> _subscribed = false;
    int _succeeded = 0;
    int _canceled = 0;
    int _failed = 0;
};

}  // namespace Talvane::HyperCasual
