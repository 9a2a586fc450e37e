/*
 * Turns a world label with the camera every late frame and shifts it along x by a share of the
 * camera's offset. The shift needs a resting position, which is taken once: Proceed notes that the
 * island's end animation is over, and TryStartInitialization, also tried on every enable, starts a
 * routine that reads the position at the end of the frame. Until then UpdatePosition does nothing,
 * while the turning already works.
 */
#include "game/ui/WorldUIController.h"

#include <cstring>

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/MathUtil.h"
#include "engine/SceneObject.h"
#include "game/world/IslandObject.h"

void FaceCamera(engine::Transform& label, const engine::Camera& camera, LabelFacing& last) {
    // Transform::LookAt towards a point one step along the camera's forward, with the camera's and
    // the label's poses each composed once.
    const engine::Quat view = camera.GetTransform().Rotation();
    const engine::Vec3 forward = view * engine::Vec3::Forward(), up = view * engine::Vec3::Up();
    const engine::Vec3 at = label.Position();
    // Not simplified to forward: adding and subtracting the position rounds the floats, and this
    // keeps the direction the one LookAt would get from that point.
    const engine::Vec3 direction = (at + forward) - at;
    // A length under about 0.000001 gives no usable direction, so the label keeps its rotation.
    if (direction.SqrLength() < 1e-12f) return;
    // A bitwise comparison, so the stored rotation is reused only for exactly the same input; 0
    // and -0 count as different and merely cost a new calculation.
    auto same = [](const engine::Vec3& a, const engine::Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (!last.known || !same(direction, last.direction) || !same(up, last.up))
        last = {direction, up, engine::Quat::LookRotation(direction, up), true};
    label.SetRotation(last.rotation);
}


void WorldUIController::OnWake() {
    _lookCamera = engine::Camera::Main();
    IslandObject* placed = GetComponentInParent<IslandObject>(true);
    if (!placed) {
        // With no island above the label there is no animation to wait for.
        Proceed();
        return;
    }
    _islandObject = placed;
    _endAnimationKey = placed->OnEndAnimation.Add(this, &WorldUIController::Proceed);
}

void WorldUIController::OnDestroy() {
    if (IslandObject* placed = _islandObject->Get()) placed->OnEndAnimation.Remove(_endAnimationKey);
}

void WorldUIController::OnEnable() { TryStartInitialization(); }

void WorldUIController::Proceed() {
    _proceedRequested = true;
    TryStartInitialization();
}

void WorldUIController::TryStartInitialization() {
    // A label hidden before its wait ended starts waiting again when it is shown.
    if (_isInitialized || !_proceedRequested || !Owner().ActiveInHierarchy() || _initRoutine->IsRunning()) return;
    _initRoutine = StartRoutine(InitializeAtEndOfFrame(engine::Ref<WorldUIController>(this)));
}

// Takes a Ref because the label may be destroyed while the routine waits; it is resolved again
// after the wait.
engine::Routine WorldUIController::InitializeAtEndOfFrame(engine::Ref<WorldUIController> self) {
    co_await engine::EndOfFrame();
    WorldUIController* label = self.Get();
    if (!label || label->_isInitialized) co_return;
    // Set before UpdatePosition, which returns at once while the flag is false.
    label->_isInitialized = true;
    label->initialPosition = label->GetTransform().Position();
    label->UpdatePosition(true);
}

engine::Camera* WorldUIController::LookCamera() {
    if (!_lookCamera) _lookCamera = engine::Camera::Main();
    return _lookCamera->Get();
}

void WorldUIController::OnLateFrame() {
    if (engine::Camera* camera = LookCamera()) FaceCamera(GetTransform(), *camera, _facing);
}

void WorldUIController::UpdatePosition(bool snapToTarget) {
    if (!_isInitialized) return;
    engine::Camera* camera = LookCamera();
    float cameraX = camera ? camera->GetTransform().Position().x : initialPosition.x;
    // With a resting x of 10, a camera x of 20 and a multiplier of 0.2 the target is 12. Without a
    // camera the offset is 0 and the label aims for its resting x.
    float target = initialPosition.x + (cameraX - initialPosition.x) * xFollowMultiplier;
    engine::Transform& t = GetTransform();
    // The first placement jumps straight to the target; later ones ease towards it, with
    // _xFollowVelocity carrying the speed from call to call.
    float x = snapToTarget ? target
                           : engine::SmoothDamp(t.Position().x, target, _xFollowVelocity, xFollowDamping, engine::Infinity,
                                                static_cast<float>(engine::Time::DeltaTime()));
    t.SetPosition({x, initialPosition.y, initialPosition.z});
}
