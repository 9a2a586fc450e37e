/*
 * Ties the popup's buttons to closing it and a finished video to OnSuccessCallback. Buttons are
 * wired on waking or, failing that, on opening, and SetActivate must be called to arm the video.
 */
#include "game/play/SuperpowerPopup.h"

#include "engine/Button.h"
#include "engine/Console.h"
#include "engine/SceneObject.h"
#include "game/ads/RewardedAdButton.h"

void SuperpowerPopup::OnWake() { WireButtons(); }

// Once its buttons are set: a popup made in a running scene wakes before they are.
void SuperpowerPopup::WireButtons() {
    // With no button set yet, _wired stays false so that Open can try again. One button is enough
    // to wire, and those set later are not connected.
    if (_wired || (!rewardedAdButton && !noButton && !closeButton)) return;
    _wired = true;
    if (RewardedAdButton* video = rewardedAdButton.Get())
        if (auto* yes = video->GetComponent<engine::Button>()) _yesKey = yes->OnClick.Add(this, &SuperpowerPopup::YesBtn);
    if (engine::Button* no = noButton.Get()) _noKey = no->OnClick.Add(this, &SuperpowerPopup::NoBtn);
    if (engine::Button* x = closeButton.Get()) _closeKey = x->OnClick.Add(this, &SuperpowerPopup::CloseBtn);
}

void SuperpowerPopup::OnDestroy() {
    if (RewardedAdButton* video = rewardedAdButton.Get())
        if (auto* yes = video->GetComponent<engine::Button>()) yes->OnClick.Remove(_yesKey);
    if (engine::Button* no = noButton.Get()) no->OnClick.Remove(_noKey);
    if (engine::Button* x = closeButton.Get()) x->OnClick.Remove(_closeKey);
}

void SuperpowerPopup::SetActivate() {
    RewardedAdButton* video = rewardedAdButton.Get();
    if (!video) {
        engine::Console::Error(MissingButtonError, &Owner());
        return;
    }
    // The popup may be closed or destroyed before the video succeeds: a closed one still raises
    // the callback, a destroyed one is skipped.
    video->Activate(placement, [ref = engine::Ref<SuperpowerPopup>(this)] {
        if (SuperpowerPopup* popup = ref.Get()) popup->OnSuccessCallback->Raise();
    });
}

void SuperpowerPopup::Open() {
    WireButtons();
    onOpen.Raise();
    _open = true;
    Owner().SetActive(true);
}

void SuperpowerPopup::Close() {
    const bool wasOpen = _open;
    // Cleared before onClose is raised, so a handler that calls Close again does not raise it
    // twice.
    _open = false;
    if (wasOpen) onClose.Raise();
    Owner().SetActive(false);
}
