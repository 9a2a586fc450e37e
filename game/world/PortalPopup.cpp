/*
 * Runs the portal offer from Open to one of two ends: CloseAndEnter, reached by the trial button
 * or the rewarded video, or NoThanks. Both go through Close, and _open lets just the first of them
 * act. Open sets up the video offer, so EnableTrial has to be called after it to switch to the
 * free one.
 */
#include "game/world/PortalPopup.h"

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "game/ads/RewardedAdButton.h"
#include "game/world/PortalController.h"
#include "game/ui/PopupScale.h"

void PortalPopup::OnWake() { WireButtons(); }

// Once its buttons are set: a popup made in a running scene wakes before they are.
void PortalPopup::WireButtons() {
    // Runs on waking and on each Open; _wired keeps a click from being handled twice.
    if (_wired || (!trialButton && !noThanksButton)) return;
    _wired = true;
    if (engine::Button* trial = trialButton.Get()) _trialKey = trial->OnClick.Add(this, &PortalPopup::CloseAndEnter);
    if (engine::Button* no = noThanksButton.Get()) _noThanksKey = no->OnClick.Add(this, &PortalPopup::NoThanks);
}

void PortalPopup::OnDestroy() {
    if (engine::Button* trial = trialButton.Get()) trial->OnClick.Remove(_trialKey);
    if (engine::Button* no = noThanksButton.Get()) no->OnClick.Remove(_noThanksKey);
}

void PortalPopup::SetShown(engine::Component* part, bool shown) {
    if (part) part->Owner().SetActive(shown);
}

bool PortalPopup::IsTrialShown() const {
    const engine::Button* trial = trialButton.Get();
    return _open && trial && trial->Owner().ActiveSelf();
}

void PortalPopup::Open() {
    WireButtons();
    onOpen.Raise();
    _open = true;
    PopupScale::GrowIn(GetTransform(), ScaleDuration);
    SetShown(trialButton.Get(), false);
    SetShown(rewardedAdButton.Get(), true);
    SetShown(noThanksButton.Get(), true);
    // The callback holds a Ref because the video may end after the popup is gone.
    if (RewardedAdButton* video = rewardedAdButton.Get())
        video->Activate(Placement, [ref = engine::Ref<PortalPopup>(this)] {
            if (PortalPopup* popup = ref.Get()) popup->CloseAndEnter();
        });
}

void PortalPopup::EnableTrial() {
    if (RewardedAdButton* video = rewardedAdButton.Get()) video->Deactivate();
    SetShown(trialButton.Get(), true);
    SetShown(rewardedAdButton.Get(), false);
    SetShown(noThanksButton.Get(), false);
}

void PortalPopup::CloseAndEnter() {
    // A second click while the popup shrinks away ends here.
    if (!_open) return;
    // Copied before Close, so an onClose listener that links another portal cannot change the one
    // entered.
    engine::Ref<PortalController> portal = *_portalController;
    Close();
    if (PortalController* controller = portal.Get()) controller->Enter();
}

void PortalPopup::NoThanks() {
    if (!_open) return;
    // Raised before Close, so listeners still find IsOpen true.
    OnPlayerDenied->Raise();
    Close();
}

void PortalPopup::Close() {
    if (RewardedAdButton* video = rewardedAdButton.Get()) video->Deactivate();
    // Cleared before onClose is raised, so its listeners see a closed popup.
    _open = false;
    PopupScale::ShrinkAway(Owner(), ScaleDuration);
    onClose.Raise();
}

PortalController* PortalPopup::LinkedPortal() const { return _portalController->Get(); }

void PortalPopup::LinkPortalController(PortalController& portalController) {
    _portalController = engine::Ref<PortalController>(portalController);
}
