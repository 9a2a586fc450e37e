/*
 * Answers readiness queries with false and, as a side effect, keeps one polling routine going,
 * which raises OnReady if its placement becomes ready. Show completes its task before returning
 * it, so awaiting the result involves no ad.
 */
#include "game/play/QVSDKRewardedAdMediator.h"

#include "game/boot/GameContext.h"

bool QVSDKRewardedAdMediator::IsRewardedReady(const std::string&) { return false; }

bool QVSDKRewardedAdMediator::IsReady(const std::string& placement) {
    if (IsRewardedReady(placement)) return true;
    // One poll runs at a time: a second placement asked about meanwhile gets none of its own, and
    // an inactive object starts none.
    if (!_rewardedAdReadyCheck->IsRunning() && Owner().ActiveInHierarchy())
        _rewardedAdReadyCheck = StartRoutine(ReadyCheck(engine::Ref<QVSDKRewardedAdMediator>(this), placement));
    return false;
}

engine::Routine QVSDKRewardedAdMediator::ReadyCheck(engine::Ref<QVSDKRewardedAdMediator> self, std::string placement) {
    for (;;) {
        co_await engine::WaitSeconds(PollSeconds);
        if (IsRewardedReady(placement)) break;
    }
    // The handle is reset before the event, so a listener calling IsReady again can start a new
    // poll.
    if (QVSDKRewardedAdMediator* mediator = self.Get()) {
        mediator->_rewardedAdReadyCheck = engine::RoutineHandle{};
        mediator->OnReady.Raise(placement);
    }
}

engine::Task<RewardedAdResult> QVSDKRewardedAdMediator::Show(const std::string&) {
    engine::TaskCompletionSource<RewardedAdResult> result;
    // Review builds reward without an ad; otherwise there is no video to show.
    result.TrySetResult(GameContext::IsReviewMode() ? RewardedAdResult::Success : RewardedAdResult::NotLoaded);
    return result.GetTask();
}
