#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Camera;
}
class IslandObject;

// The base of every label standing in the world: it waits until its placed object has appeared
// (or one frame), then faces the camera after every frame and follows it sideways a little.
class WorldUIController : public engine::Component {
public:
    ENGINE_COMPONENT(WorldUIController)
    WorldUIController() = default;
    WorldUIController(const WorldUIController& other);

    float xFollowMultiplier = 0.1f;
    float xFollowDamping = 0.3f;  // seconds
    engine::Vec3 initialPosition;

    // Moves towards (or, snapping, onto) the followed x; nothing until initialised.
    void UpdatePosition(bool snapToTarget);
    bool initialized() const { return _isInitialized; }

protected:
    void OnWake() override;
    void OnEnable() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    void Proceed();
    void TryStartInitialization();
    static engine::Routine InitializeAtEndOfFrame(engine::Ref<WorldUIController> self);
    engine::Camera* LookCamera();

    float _xFollowVelocity = 0;
    engine::Ref<engine::Camera> _lookCamera;
    engine::Ref<IslandObject> _islandObject;
    engine::EventKey _endAnimationKey;
    engine::RoutineHandle _initRoutine;
    bool _isInitialized = false;
    bool _proceedRequested = false;  // the placed object has appeared (or there is none)
};

// Turns a label to face the same way as the camera.
void FaceCamera(engine::Transform& label, const engine::Camera& camera);
