#pragma once
#include "engine/Component.h"
#include "engine/Ease.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

// The speech bubble above a helper: shown while the player is within enableDistance, always
// facing the camera.
class NPCMessageUI : public engine::Component {
public:
    ENGINE_COMPONENT(NPCMessageUI)
    NPCMessageUI() = default;

    float enableDuration = 0.2f;
    engine::Ease enableEase = engine::Ease::OutBack;
    engine::Ease disableEase = engine::Ease::InBack;
    float enableDistance = 12;

    void Enable();
    void Disable();
    bool IsActive() const { return _active; }

protected:
    void OnWake() override;
    void OnFrame() override;

private:
    engine::Transient<engine::Ref<engine::SceneObject>> _playerController;  // the object tagged "Player"
    engine::Transient<engine::Ref<engine::Camera>> _lookCamera;
    engine::Transient<bool> _active = false;
};
