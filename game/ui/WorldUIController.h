#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class Camera;
}
class IslandObject;

// What a label last turned to: the same way asked again gives the same rotation without working
// it out anew. A fresh one knows nothing.
struct LabelFacing {
    engine::Vec3 direction, up;
    engine::Quat rotation;
    bool known = false;
};

// The base of every label standing in the world: it waits until its placed object has appeared
// (or one frame), then faces the camera after every frame and follows it sideways a little.
class WorldUIController : public engine::Component {
public:
    ENGINE_COMPONENT(WorldUIController)
    WorldUIController() = default;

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

    engine::Transient<float> _xFollowVelocity = 0;
    engine::Transient<LabelFacing> _facing;
    engine::Transient<engine::Ref<engine::Camera>> _lookCamera;
    engine::Transient<engine::Ref<IslandObject>> _islandObject;
    engine::Transient<engine::EventKey> _endAnimationKey;
    engine::Transient<engine::RoutineHandle> _initRoutine;
    engine::Transient<bool> _isInitialized = false;
    engine::Transient<bool> _proceedRequested = false;  // the placed object has appeared (or there is none)
};

// Turns a label to face the same way as the camera.
void FaceCamera(engine::Transform& label, const engine::Camera& camera, LabelFacing& last);
