#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Transient.h"
#include "game/play/IRewardedAdMediator.h"

// Rewarded videos through the SDK. The SDK brings no ad network yet, so no video is ever ready:
// IsReady answers false (starting the once-a-second readiness poll) and Show ends NotLoaded,
// except in store-review mode, where every video succeeds at once without an ad.
class QVSDKRewardedAdMediator : public engine::Component, public IRewardedAdMediator {
public:
    ENGINE_COMPONENT(QVSDKRewardedAdMediator)
    static constexpr double PollSeconds = 1;

    QVSDKRewardedAdMediator() = default;

    bool IsReady(const std::string& placement) override;
    engine::Task<RewardedAdResult> Show(const std::string& placement) override;
    bool IsPolling() const { return _rewardedAdReadyCheck->IsRunning(); }

private:
    static bool IsRewardedReady(const std::string& placement);
    static engine::Routine ReadyCheck(engine::Ref<QVSDKRewardedAdMediator> self, std::string placement);

    engine::Transient<engine::RoutineHandle> _rewardedAdReadyCheck;
};
