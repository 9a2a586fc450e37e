/*
 * Checks each frame how far the player is from the label's anchor and switches the label when the
 * distance crosses enableDistance. OnFrame does the deciding and calls the virtual hooks Ready,
 * Anchor and Follow, while _active remembers which way the label was last sent. Ready must be true
 * before Anchor or Follow is used, as both reach into the WorldUIController unchecked.
 */
#include "game/ui/BuildingWorldUI.h"

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "engine/Tweens.h"
#include "game/ui/WorldUIController.h"

void BuildingWorldUI::OnWake() {
    _active = false;
    GetTransform().SetLocalScale(engine::Vec3::Zero());
    _playerController = engine::Scenes::Current().FindWithTag("Player");
    _worldUIController = GetComponent<WorldUIController>();
}

engine::SceneObject* BuildingWorldUI::Player() {
    // The player may be placed after the label woke.
    if (!_playerController) _playerController = engine::Scenes::Current().FindWithTag("Player");
    return _playerController->Get();
}

bool BuildingWorldUI::Ready() const {
    const WorldUIController* base = _worldUIController->Get();
    return base && base->initialized();
}

engine::Vec3 BuildingWorldUI::Anchor() const { return _worldUIController.Get()->initialPosition; }

void BuildingWorldUI::Follow(bool snap) { _worldUIController.Get()->UpdatePosition(snap); }

void BuildingWorldUI::OnFrame() {
    if (ProximityPaused() || !Ready()) return;
    engine::SceneObject* player = Player();
    if (!player) return;
    engine::Vec3 playerPosition = player->GetTransform().Position();
    engine::Vec3 anchor = Anchor();
    // Levels out the height: an anchor 3 and 4 units away on the ground and 10 units up counts as
    // 5 away.
    anchor.y = playerPosition.y;
    if ((anchor - playerPosition).Length() <= enableDistance) {
        // Must precede Enable, which sets _active: the label snaps into place only on the frame it
        // appears.
        Follow(!_active);
        if (!_active) Enable();
    } else if (_active) {
        Disable();
    }
}

void BuildingWorldUI::Enable() {
    if (!Ready()) return;
    _active = true;
    engine::Transform& t = GetTransform();
    // Ends a scale-out still running, so that two tweens don't drive the same scale.
    engine::Tweens::Kill(&t);
    engine::Tweens::Scale(t, 1.0f, enableDuration).SetEase(enableEase);
    LabelShown.Raise();
}

void BuildingWorldUI::Disable() {
    if (!Ready()) return;
    _active = false;
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(&t);
    engine::Tweens::Scale(t, 0.0f, enableDuration).SetEase(disableEase);
    LabelHidden.Raise();
}
