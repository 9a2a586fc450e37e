/*
 * Turns the SDK's static rewarded-video calls and events into a readiness poll and an awaitable
 * result. The poll and the watch are static coroutines that take their arguments by value, so
 * neither relies on the component still existing when it resumes. Only the poll goes back to the
 * component, through a Ref it checks first.
 */
#include "game/ads/QVSDKRewardedAdMediator.h"

#include "game/boot/GameContext.h"
#include "sdk/QVSDK.h"

using Talvane::HyperCasual::QVSDK;

bool QVSDKRewardedAdMediator::IsReady(const std::string& placement) {
    if (QVSDK::IsRewardedReady(placement)) return true;
    // One poll runs at a time: while it runs, a call for another placement starts none, and
    // OnReady names the placement the poll began with.
    if (!_rewardedAdReadyCheck->IsRunning() && Owner().ActiveInHierarchy())
        _rewardedAdReadyCheck = StartRoutine(ReadyCheck(engine::Ref<QVSDKRewardedAdMediator>(this), placement));
    return false;
}

engine::Routine QVSDKRewardedAdMediator::ReadyCheck(engine::Ref<QVSDKRewardedAdMediator> self, std::string placement) {
    for (;;) {
        co_await engine::WaitSeconds(PollSeconds);
        if (QVSDK::IsRewardedReady(placement)) break;
    }
    if (QVSDKRewardedAdMediator* mediator = self.Get()) {
        // Cleared before the event, so a handler that calls IsReady again can start a new poll.
        mediator->_rewardedAdReadyCheck = engine::RoutineHandle{};
        mediator->OnReady.Raise(placement);
    }
}

engine::Task<RewardedAdResult> QVSDKRewardedAdMediator::Watch(std::string placement) {
    engine::TaskCompletionSource<RewardedAdResult> result;
    // TrySetResult lets the first outcome settle the task; a later one changes nothing.
    auto settle = [result](RewardedAdResult outcome) mutable { result.TrySetResult(outcome); };
    engine::EventKey success = QVSDK::VideoSuccessEvent().Add([settle]() mutable { settle(RewardedAdResult::Success); });
    engine::EventKey fail = QVSDK::VideoFailEvent().Add([settle]() mutable { settle(RewardedAdResult::NotLoaded); });
    engine::EventKey cancel = QVSDK::VideoCancelEvent().Add([settle]() mutable { settle(RewardedAdResult::Canceled); });
    // The handlers are already in place here, so an outcome raised inside ShowRewarded is not
    // missed.
    if (GameContext::IsReviewMode()) result.TrySetResult(RewardedAdResult::Success);
    else QVSDK::ShowRewarded(placement);
    engine::Task<RewardedAdResult> settled = result.GetTask();
    RewardedAdResult outcome = co_await settled;
    // The events are shared by all videos; handlers left behind would pile up with each one shown.
    QVSDK::VideoSuccessEvent().Remove(success);
    QVSDK::VideoFailEvent().Remove(fail);
    QVSDK::VideoCancelEvent().Remove(cancel);
    co_return outcome;
}

engine::Task<RewardedAdResult> QVSDKRewardedAdMediator::Show(const std::string& placement) {
    engine::Task<RewardedAdResult> watching = Watch(placement);
    watching.Start();
    return watching;
}
