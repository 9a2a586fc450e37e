#include "game/ui/NPCMessageUI.h"

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "engine/Tweens.h"
#include "game/ui/WorldUIController.h"


void NPCMessageUI::OnWake() {
    _active = false;
    GetTransform().SetLocalScale(engine::Vec3::Zero());
    _lookCamera = engine::Camera::Main();
    _playerController = engine::Scenes::Current().FindWithTag("Player");
}

void NPCMessageUI::OnFrame() {
    if (!_playerController) _playerController = engine::Scenes::Current().FindWithTag("Player");
    if (engine::SceneObject* player = _playerController->Get()) {
        engine::Vec3 playerPosition = player->GetTransform().Position();
        engine::Vec3 position = GetTransform().Position();
        engine::Vec3 anchor{position.x, playerPosition.y, position.z};
        if ((anchor - playerPosition).Length() <= enableDistance) Enable();
        else Disable();
    }
    if (!_lookCamera) _lookCamera = engine::Camera::Main();
    if (engine::Camera* camera = _lookCamera->Get()) FaceCamera(GetTransform(), *camera);
}

void NPCMessageUI::Enable() {
    if (_active) return;
    _active = true;
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(&t);
    engine::Tweens::Scale(t, 1.0f, enableDuration).SetEase(enableEase);
}

void NPCMessageUI::Disable() {
    if (!_active) return;
    _active = false;
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(&t);
    engine::Tweens::Scale(t, 0.0f, enableDuration).SetEase(disableEase);
}
