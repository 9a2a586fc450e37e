#include "game/ui/BuildingWorldUI.h"

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "engine/Tweens.h"
#include "game/ui/WorldUIController.h"


void BuildingWorldUI::OnWake() {
    GetTransform().SetLocalScale(engine::Vec3::Zero());
    _playerController = engine::Scenes::Current().FindWithTag("Player");
    _worldUIController = GetComponent<WorldUIController>();
}

engine::SceneObject* BuildingWorldUI::Player() {
    // The player may be placed after the label woke.
    if (!_playerController) _playerController = engine::Scenes::Current().FindWithTag("Player");
    return _playerController->Get();
}

bool BuildingWorldUI::Initialized() const {
    const WorldUIController* base = _worldUIController->Get();
    return base && base->initialized();
}

void BuildingWorldUI::OnFrame() {
    if (ProximityPaused()) return;
    WorldUIController* base = _worldUIController->Get();
    engine::SceneObject* player = Player();
    if (!base || !player) return;
    engine::Vec3 playerPosition = player->GetTransform().Position();
    engine::Vec3 anchor{base->initialPosition.x, playerPosition.y, base->initialPosition.z};
    if ((anchor - playerPosition).Length() <= enableDistance) {
        if (_active) {
            base->UpdatePosition(false);
        } else {
            base->UpdatePosition(true);
            Enable();
        }
    } else if (_active) {
        Disable();
    }
}

void BuildingWorldUI::Enable() {
    if (!Initialized()) return;
    _active = true;
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(&t);
    engine::Tweens::Scale(t, 1.0f, enableDuration).SetEase(enableEase);
    LabelShown.Raise();
}

void BuildingWorldUI::Disable() {
    if (!Initialized()) return;
    _active = false;
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(&t);
    engine::Tweens::Scale(t, 0.0f, enableDuration).SetEase(disableEase);
    LabelHidden.Raise();
}
