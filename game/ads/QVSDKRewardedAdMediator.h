#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Transient.h"
#include "game/ads/IRewardedAdMediator.h"

// Rewarded videos through the SDK facade. IsReady asks the facade and, when no video is ready,
// polls once a second until one is (raising OnReady). Show plays the video and settles on the
// first of the facade's success, failure and cancel events; in store-review mode every video
// succeeds at once without an ad.
class QVSDKRewardedAdMediator : public engine::Component, public IRewardedAdMediator {
public:
    ENGINE_COMPONENT(QVSDKRewardedAdMediator)
    static constexpr double PollSeconds = 1;

    QVSDKRewardedAdMediator() = default;

    bool IsReady(const std::string& placement) override;
    engine::Task<RewardedAdResult> Show(const std::string& placement) override;
    bool IsPolling() const { return _rewardedAdReadyCheck->IsRunning(); }

private:
    static engine::Routine ReadyCheck(engine::Ref<QVSDKRewardedAdMediator> self, std::string placement);
    static engine::Task<RewardedAdResult> Watch(std::string placement);

    engine::Transient<engine::RoutineHandle> _rewardedAdReadyCheck;
};
