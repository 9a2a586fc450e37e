/*
 * Turns a player's visit into a superpower offer. Entering opens the popup, arms its video and
 * remembers the visitor's controller; a successful video then calls Reward, which adds the seconds
 * to that controller.
 */
#include "game/play/SuperPowerTrigger.h"

#include "engine/Collider.h"
#include "engine/Console.h"
#include "engine/SceneObject.h"
#include "game/play/PlayerController.h"
#include "game/play/SuperPowerController.h"
#include "game/play/SuperpowerPopup.h"
#include "game/ui/PopupSystem.h"

void SuperPowerTrigger::OnTriggerEnter(engine::Collider& other) {
    PlayerController* player = other.GetComponentInParent<PlayerController>();
    if (!player) return;
    // The cast is null when nothing opened or the popup is of another type; the offer is then
    // skipped, but the controller is still remembered.
    auto* popup = dynamic_cast<SuperpowerPopup*>(PopupSystem::Instance().Open(PopupID));
    if (popup) {
        // Once: every later visit would otherwise add the power again for the same video.
        if (!_rewardAttached) {
            popup->OnSuccessCallback->Add(this, &SuperPowerTrigger::Reward);
            _rewardAttached = true;
        }
        // Must be set before SetActivate, which hands it to the video button.
        popup->placement = placement;
        popup->SetActivate();
    }
    SuperPowerController* controller = player->GetComponent<SuperPowerController>();
    if (!controller) engine::Console::Error(MissingControllerError, &Owner());
    _superPowerController = engine::Ref<SuperPowerController>(controller);
}

void SuperPowerTrigger::OnTriggerExit(engine::Collider& other) {
    if (!other.GetComponentInParent<PlayerController>()) return;
    if (PopupSystem::Instance().Find(PopupID)) PopupSystem::Instance().Close(PopupID);
}

// Leaving does not clear the remembered controller, so a video that finishes after the player
// walks out still pays.
void SuperPowerTrigger::Reward() {
    if (SuperPowerController* controller = _superPowerController->Get()) controller->AddSuperPowerDuration(powerDuration);
}
