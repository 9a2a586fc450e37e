/*
 * Shows and hides the popup and turns its buttons into two events. The callback given to the video
 * button raises OnSuccessCallback and then calls Close, which raises OnClosed; the no button calls
 * Close alone. Listeners therefore see success before closing.
 */
#include "game/play/SimpledimplePopup.h"

#include "engine/Button.h"
#include "engine/Console.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "game/ads/RewardedAdButton.h"
#include "game/ui/StringFormatter.h"
#include "game/ui/PopupScale.h"

void SimpledimplePopup::OnWake() { WireButtons(); }

// Pickups come from a pool of clones, which carry no listeners: wired here, once the button is set.
void SimpledimplePopup::WireButtons() {
    // While noButton is unset, _wired stays false, so the call in Open can try again.
    if (_wired || !noButton) return;
    _wired = true;
    if (engine::Button* no = noButton.Get()) _noKey = no->OnClick.Add(this, &SimpledimplePopup::NoBtn);
}

void SimpledimplePopup::OnDestroy() {
    if (engine::Button* no = noButton.Get()) no->OnClick.Remove(_noKey);
}

void SimpledimplePopup::Open(int coinAmount) {
    WireButtons();
    Owner().SetActive(true);
    _open = true;
    PopupScale::GrowIn(GetTransform(), ScaleDuration);
    if (engine::Text* text = coinAmountText.Get()) text->text = "+" + StringFormatter::IntToK(coinAmount);
    RewardedAdButton* video = rewardedAdButton.Get();
    if (!video) {
        engine::Console::Error(MissingButtonError, &Owner());
        return;
    }
    video->Activate(placement, [ref = engine::Ref<SimpledimplePopup>(this)] {
        SimpledimplePopup* popup = ref.Get();
        if (!popup) return;
        popup->OnSuccessCallback->Raise();
        popup->Close();
    });
}

void SimpledimplePopup::Close() {
    // A second Close in the same opening, such as a press during the shrink, must not raise
    // OnClosed again.
    if (!_open) return;
    _open = false;
    if (RewardedAdButton* video = rewardedAdButton.Get()) video->Deactivate();
    OnClosed->Raise();
    PopupScale::ShrinkAway(Owner(), ScaleDuration);
}
