/*
 * Picks the source of each rewarded video and feeds both sources into the same raising methods.
 * ShowRewarded tries a house video when its turn has come, then the provider, then a house video
 * as a fallback, and reports a failure if none can start. Provider events come in through the
 * handlers SetAdsProvider adds, house callbacks through those LoadCpRewarded builds. The handlers
 * hold a Ref and look it up again on each call, so a callback that comes after the component is
 * gone does nothing.
 */
#include "sdk/RewardedMechanism.h"

#include "engine/Format.h"
#include "framework/crosspromo/Rewarded.h"
#include "sdk/FirebaseRemoteConfig.h"
#include "sdk/QVSDK.h"

namespace Talvane::HyperCasual {

using Strova::CrossPromo::AdUnit;
using Strova::CrossPromo::Rewarded;

void RewardedMechanism::Initialize() {
    GetConfiguration();
    // A repeated Initialize rereads the interval but must not add a second fetch handler, because
    // _fetchKey can remove only one.
    if (!_subscribed) {
        _fetchKey = FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add(
            engine::Event<>::Handler([ref = engine::Ref<RewardedMechanism>(this)] {
                if (RewardedMechanism* m = ref.Get()) m->GetConfiguration();
            }));
        _subscribed = true;
    }
}

void RewardedMechanism::OnDestroy() {
    if (_subscribed) FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Remove(_fetchKey);
    if (IAdsProvider* p = AdsProvider()) {
        p->VideoCachedSuccessfulEvent.Remove(_cachedKey);
        p->VideoDisplayEvent.Remove(_displayKey);
        p->VideoSuccessEvent.Remove(_successKey);
        p->VideoFailEvent.Remove(_failKey);
        p->VideoCaneceledEvent.Remove(_cancelKey);
        p->VideoClickEvent.Remove(_clickKey);
    }
    _cpRewarded->Destroy();
}

// An empty parameter keeps the interval already held, while text that is not a number turns house
// videos off with -1. Only a positive interval fetches a house video ahead of time; with 0 one is
// fetched when first needed.
void RewardedMechanism::GetConfiguration() {
    std::string value = QVSDK::GetParameter(IntervalKey);
    if (value.empty()) return;
    std::optional<int32_t> interval = engine::ParseInt(value);
    if (!interval) {
        cpRewardedInterval = -1;
        return;
    }
    cpRewardedInterval = *interval;
    if (cpRewardedInterval > 0 && !_cpRewarded->IsLoaded()) LoadCpRewarded();
}

void RewardedMechanism::OnVideoCachedSuccessfulEvent() { VideoCachedSuccessfulEvent.Raise(); }
void RewardedMechanism::OnVideoDisplayEvent(const std::string& placement) { VideoDisplayEvent.Raise(placement); }
void RewardedMechanism::OnVideoSuccessEvent() {
    // Counted before the event is raised, so a handler that reads Succeeded() already sees this
    // video included. The count sits in this base version, so an override that does not call it
    // leaves the count unchanged.
    ++_succeeded;
    VideoSuccessEvent.Raise();
}
void RewardedMechanism::OnVideoFailEvent(const std::string& placement) {
    ++_failed;
    VideoFailEvent.Raise(placement);
}
void RewardedMechanism::OnVideoCanceledEvent() {
    ++_canceled;
    VideoCanceledEvent.Raise();
}
void RewardedMechanism::OnVideoClickEvent() { VideoClickEvent.Raise(); }

void RewardedMechanism::SetAdsProvider(AdsProviderRef provider) {
    // The first provider stays for as long as its reference resolves. Accepting another would
    // overwrite the keys that OnDestroy needs to take these handlers off again.
    if (_adsProvider->Get() || !provider) return;
    _adsProvider = provider;
    IAdsProvider* p = provider.Get();
    engine::Ref<RewardedMechanism> self(this);
    _cachedKey = p->VideoCachedSuccessfulEvent.Add(engine::Event<>::Handler([self] {
        if (RewardedMechanism* m = self.Get()) m->OnVideoCachedSuccessfulEvent();
    }));
    _displayKey = p->VideoDisplayEvent.Add([self](const std::string& placement) {
        if (RewardedMechanism* m = self.Get()) m->OnVideoDisplayEvent(placement);
    });
    _successKey = p->VideoSuccessEvent.Add(engine::Event<>::Handler([self] {
        if (RewardedMechanism* m = self.Get()) m->OnVideoSuccessEvent();
    }));
    _failKey = p->VideoFailEvent.Add([self](const std::string& placement) {
        if (RewardedMechanism* m = self.Get()) m->OnVideoFailEvent(placement);
    });
    _cancelKey = p->VideoCaneceledEvent.Add(engine::Event<>::Handler([self] {
        if (RewardedMechanism* m = self.Get()) m->OnVideoCanceledEvent();
    }));
    _clickKey = p->VideoClickEvent.Add(engine::Event<>::Handler([self] {
        if (RewardedMechanism* m = self.Get()) m->OnVideoClickEvent();
    }));
}

// Drops the held house video before anything else, so a false result leaves none behind. A
// negative interval refuses the fetch, which also stops the reloads after a close or a failure.
bool RewardedMechanism::LoadCpRewarded() {
    _cpRewarded->Destroy();
    if (cpRewardedInterval < 0) return false;
    auto ad = HouseAd::Fetch(AdUnit::Rewarded);
    // Only a rewarded house ad can grant a reward.
    if (!ad || !std::dynamic_pointer_cast<Rewarded>(ad)) return false;
    engine::Ref<RewardedMechanism> self(this);
    HouseAd::Handlers handlers;
    handlers.clicked = [self] {
        if (RewardedMechanism* m = self.Get()) m->OnVideoClickEvent();
    };
    handlers.shown = [self] {
        if (RewardedMechanism* m = self.Get()) m->OnVideoDisplayEvent(m->lastPlacement);
    };
    handlers.hidden = [self] {
        // Closing is handled at the end of the frame because HouseClosed destroys the very ad
        // whose callback is running here.
        if (RewardedMechanism* m = self.Get()) m->StartRoutine(AtEndOfFrame(self, [](RewardedMechanism& r) { r.HouseClosed(); }));
    };
    handlers.showFailed = [self] {
        if (RewardedMechanism* m = self.Get()) m->StartRoutine(AtEndOfFrame(self, [](RewardedMechanism& r) { r.HouseFailed(); }));
    };
    _cpRewarded->Keep(std::move(ad), std::move(handlers));
    return true;
}

void RewardedMechanism::HouseClosed() {
    // The reward has to be asked for before Destroy, which lets go of the ad. The outcome is also
    // raised before the next video is fetched.
    auto* rewarded = dynamic_cast<Rewarded*>(_cpRewarded->Get());
    if (rewarded && rewarded->GrantReward()) OnVideoSuccessEvent();
    else OnVideoCanceledEvent();
    _cpRewarded->Destroy();
    LoadCpRewarded();
}

void RewardedMechanism::HouseFailed() {
    OnVideoFailEvent(lastPlacement);
    _cpRewarded->Destroy();
    LoadCpRewarded();
}

bool RewardedMechanism::IsRewardedReady(const std::string& placement) {
    if (IAdsProvider* p = AdsProvider()) return p->IsVideoAvailable(placement);
    // Without a provider this query may itself fetch a house video, so asking can change what is
    // held.
    return _cpRewarded->IsLoaded() || LoadCpRewarded();
}

bool RewardedMechanism::IsRewardedShowed() {
    IAdsProvider* p = AdsProvider();
    // Only the provider is asked: a house video is not reported here, and with no provider the
    // answer is false.
    return p && p->IsVideoShowed();
}

bool RewardedMechanism::ShowHouseAd() {
    if (!_cpRewarded->IsLoaded() && !LoadCpRewarded()) return false;
    // Reset for a fallback showing as well as for a regular turn, so the count towards the next
    // turn starts over either way.
    normalAdsCounter = 0;
    _cpRewarded->Get()->Show();
    return true;
}

void RewardedMechanism::ShowRewarded(const std::string& placement) {
    // Stored before any video starts, since the house callbacks carry no placement and report this
    // one.
    lastPlacement = placement;
    // With an interval of 3 and the counter at 0, two provider videos raise it to 2; on the third
    // request 2 + 1 >= 3 holds and a house video is tried. If none can be had, the provider is
    // used and the counter goes on to 3, so the next request tries again.
    if (cpRewardedInterval >= 1 && normalAdsCounter + 1 >= cpRewardedInterval && ShowHouseAd()) return;
    IAdsProvider* p = AdsProvider();
    if (!p || !p->IsVideoAvailable(placement)) {
        if (cpRewardedInterval >= 0 && ShowHouseAd()) return;
        // The failure is raised at the end of the frame, so the caller has returned from
        // ShowRewarded before its handlers run.
        StartRoutine(AtEndOfFrame(engine::Ref<RewardedMechanism>(this),
                                  [](RewardedMechanism& r) { r.OnVideoFailEvent(r.lastPlacement); }));
        return;
    }
    ++normalAdsCounter;
    p->ShowVideo(placement);
}

// Static and given a Ref by value, because the component may be destroyed during the wait; the
// copy lives in the coroutine and is resolved only afterwards.
engine::Routine RewardedMechanism::AtEndOfFrame(engine::Ref<RewardedMechanism> self, void (*then)(RewardedMechanism&)) {
    co_await engine::EndOfFrame();
    if (RewardedMechanism* m = self.Get()) then(*m);
}

}  // namespace Talvane::HyperCasual
