/*
 * Arms a UI button for one reward and carries a press through to the callback. Activate stores the
 * placement and callback and hooks the click; a press with a ready video locks the button and the
 * canvas, then awaits the mediator. Success disarms the button and pays, while another result
 * unlocks it for a new try. The watch holds the component by a Ref and checks it again after the
 * await, because the object may be destroyed while the video runs.
 */
#include "game/ads/RewardedAdButton.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "engine/UiRaycaster.h"
#include "game/ads/IRewardedAdMediator.h"
#include "game/tl/EventBroadcaster.h"
#include "game/ui/PopupSystem.h"

void RewardedAdButton::OnWake() { FindParts(); }

void RewardedAdButton::FindParts() {
    if (!_button) _button = GetComponent<engine::Button>();
    if (!_adMediator) _adMediator = GetComponent<IRewardedAdMediator>();
}

void RewardedAdButton::Activate(const std::string& placement, std::function<void()> successCallback) {
    Orvane::TL::EventBroadcaster::Broadcast(RewardedVideoExposed(placement));
    // Activate may be called before OnWake has looked the parts up.
    FindParts();
    engine::Button* button = _button->Get();
    // Never registered twice.
    if (_isActivated && button) button->OnClick.Remove(_clickKey);
    _isActivated = true;
    _currentPlacement = placement;
    _successCallback = std::move(successCallback);
    if (!button) return;
    // A rewarded video leaves the button locked, so arming it again has to unlock it.
    button->SetInteractable(true);
    _clickKey = button->OnClick.Add(this, &RewardedAdButton::OnClick);
}

void RewardedAdButton::Deactivate() {
    // The click key belongs to a live handler only while armed, so a second call does nothing.
    if (!_isActivated) return;
    _isActivated = false;
    if (engine::Button* button = _button->Get()) button->OnClick.Remove(_clickKey);
}

void RewardedAdButton::OnClick() {
    IRewardedAdMediator* mediator = _adMediator->Get();
    if (!mediator || !mediator->IsReady(_currentPlacement)) {
        PopupSystem::Instance().Open(NotReadyPopupId);
        return;
    }
    // Locked before the watch starts, so a second press cannot start another video.
    if (engine::Button* button = _button->Get()) button->SetInteractable(false);
    engine::FireAndForget(Watch(engine::Ref<RewardedAdButton>(this)), "rewarded video");
}

// While the video runs the canvas takes no input.
void RewardedAdButton::SetCanvasInput(bool enabled) {
    const auto* rect = GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (engine::UiRaycaster* raycaster = canvas ? canvas->Raycaster() : nullptr) raycaster->SetEnabled(enabled);
}

engine::Task<void> RewardedAdButton::Watch(engine::Ref<RewardedAdButton> self) {
    IRewardedAdMediator* mediator = self->_adMediator->Get();
    if (!mediator) co_return;
    self->SetCanvasInput(false);
    // The copy lives in the coroutine until the video ends, whatever happens to the component
    // meanwhile.
    std::string placement = self->_currentPlacement;
    engine::Task<RewardedAdResult> video = mediator->Show(placement);
    RewardedAdResult result = co_await video;
    RewardedAdButton* button = self.Get();
    if (!button) co_return;
    button->SetCanvasInput(true);
    if (result != RewardedAdResult::Success) {
        // Failed or cancelled: the player may try again.
        if (engine::Button* b = button->_button->Get()) b->SetInteractable(true);
        co_return;
    }
    // Disarmed before the reward: the reward may arm the button again for the next step.
    std::function<void()> callback = button->_successCallback;
    button->Deactivate();
    // Called through the local copy, because an Activate inside the callback replaces the stored
    // function.
    if (callback) callback();
}
