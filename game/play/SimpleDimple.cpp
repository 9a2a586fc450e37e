/*
 * Carries a pickup from being armed to being recycled. Initialize and Arm prepare it for a spawn;
 * after that either OnFrame retires it once it is out of view, or OnTriggerEnter takes it, holds
 * the player still and opens the popup. _isRewardActive is cleared by whichever comes first, which
 * shuts out the other. The popup answers through two events: Reward starts the payment, and
 * OnPopupClosed gives control back and shrinks the pickup.
 */
#include "game/play/SimpleDimple.h"

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider.h"
#include "engine/EventLog.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"
#include "engine/VirtualCamera.h"
#include "game/data/GameData.h"
#include "game/play/PlayerController.h"
#include "game/play/SimpledimplePopup.h"
#include "game/tl/ObjectPool.h"
#include "game/ui/UIController.h"

void SimpleDimple::OnWake() {
    if (engine::VirtualCamera* camera = eventCam.Get()) camera->SetEnabled(false);
    if (SimpledimplePopup* popup = simpledimplePopupPopup.Get()) {
        popup->Owner().SetActive(false);
        _successKey = popup->OnSuccessCallback->Add(this, &SimpleDimple::Reward);
        _closedKey = popup->OnClosed->Add(this, &SimpleDimple::OnPopupClosed);
    }
}

void SimpleDimple::OnDestroy() {
    if (SimpledimplePopup* popup = simpledimplePopupPopup.Get()) {
        popup->OnSuccessCallback->Remove(_successKey);
        popup->OnClosed->Remove(_closedKey);
    }
}

void SimpleDimple::Initialize(int coinAmount, PlayerController& playerController, UIController* uiController) {
    _coinAmount = coinAmount;
    _playerController = engine::Ref<PlayerController>(playerController);
    _uiController = engine::Ref<UIController>(uiController);
}

void SimpleDimple::Arm(engine::Vec3 scale) {
    _isRewardActive = true;
    _taken = false;
    // A reused pickup was shrunk to zero before it was recycled, so a leftover tween is killed
    // first; otherwise it could overwrite the scale set here.
    engine::Tweens::Kill(&GetTransform());
    GetTransform().SetLocalScale(scale);
}

void SimpleDimple::Record(const char* action) const {
    engine::EventLog::Emit("pickup",
                           {{"action", action}, {"golden", golden}, {"coins", _coinAmount.Get()}, {"tile", _tileId.Get()}});
}

engine::Json SimpleDimple::Snapshot() const {
    return {{"tile", _tileId.Get()},
            {"golden", golden},
            {"coins", _coinAmount.Get()},
            {"active", _isRewardActive.Get()},
            {"asking", simpledimplePopupPopup && simpledimplePopupPopup->IsOpen()}};
}

// Retires the pickup at most once per arming. The cleared flag also keeps the player from taking
// it while it shrinks. Without a renderer it is not retired here.
void SimpleDimple::OnFrame() {
    const engine::Renderer* shown = renderer.Get();
    if (!_isRewardActive || !shown || shown->IsVisible()) return;
    // Gone off the screen before anyone took it.
    _isRewardActive = false;
    Record("removed");
    ShrinkAway();
}

void SimpleDimple::ShrinkAway() {
    // The callback captures a Ref instead of this, so an object destroyed during the tween is
    // skipped, not recycled.
    engine::Ref<engine::SceneObject> object(Owner());
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(&t);
    engine::Tweens::Scale(t, 0.0f, ShrinkDuration).SetEase(engine::Ease::InBack).OnComplete([object] {
        if (engine::SceneObject* o = object.Get()) Orvane::TL::ObjectPool::Recycle(*o);
    });
}

void SimpleDimple::OnTriggerEnter(engine::Collider& other) {
    PlayerController* player = _playerController->Get();
    // Only the player handed over in Initialize counts; the search goes through parents because
    // the collider may sit on a child of the character.
    if (!player || other.GetComponentInParent<PlayerController>() != player) return;
    if (player->isInteracting || !_isRewardActive) return;
    SimpledimplePopup* popup = simpledimplePopupPopup.Get();
    if (!popup) return;
    if (engine::Canvas* canvas = popup->GetComponentInParent<engine::Canvas>(true)) canvas->worldCamera = UIcamera;
    if (engine::SceneObject* hud = InGameUI.Get()) hud->SetActive(false);
    // Cleared before the popup opens, so OnFrame can't retire the pickup if it leaves the view
    // while the player is still deciding.
    _isRewardActive = false;
    _taken = true;
    if (engine::VirtualCamera* camera = eventCam.Get()) camera->SetEnabled(true);
    Record("taken");
    popup->Open(_coinAmount);
    player->isInteracting = true;
    player->canMove = false;
}

void SimpleDimple::Reward() {
    Record("rewarded");
    // The popup raises success just before it closes, so the payment, put off to the end of the
    // frame, runs after OnPopupClosed. The shrink it starts takes half a second, which leaves the
    // pickup's position readable.
    StartRoutine(PayAtEndOfFrame(engine::Ref<SimpleDimple>(this)));
}

engine::Routine SimpleDimple::PayAtEndOfFrame(engine::Ref<SimpleDimple> self) {
    co_await engine::EndOfFrame();
    SimpleDimple* dimple = self.Get();
    if (!dimple) co_return;
    const engine::Vec3 at = dimple->GetTransform().Position();
    UIController* hud = dimple->_uiController->Get();
    for (int amount : SplitReward(dimple->_coinAmount)) {
        // With a HUD the coins are added through it, starting from the pickup's position; without
        // one they go straight to the game data, so the reward is still paid.
        if (hud) hud->AddCoin(at, amount);
        else GameData::Instance().AddCoin(amount);
    }
}

std::vector<int> SimpleDimple::SplitReward(int coins) {
    const int each = coins / RewardTransfers;
    // For 100 coins each part is 6, which makes 90, and a sixteenth transfer carries the other 10.
    // For 10 coins the fifteen parts are 0 and the extra one carries all 10.
    std::vector<int> transfers(RewardTransfers, each);
    if (const int rest = coins - RewardTransfers * each; rest > 0) transfers.push_back(rest);
    return transfers;
}

// Runs after a reward and after a refusal alike, undoing the player lock, camera and HUD changes
// made in OnTriggerEnter.
void SimpleDimple::OnPopupClosed() {
    if (PlayerController* player = _playerController->Get()) {
        player->canMove = true;
        player->isInteracting = false;
    }
    if (engine::VirtualCamera* camera = eventCam.Get()) camera->SetEnabled(false);
    if (engine::SceneObject* hud = InGameUI.Get()) hud->SetActive(true);
    ShrinkAway();
}
