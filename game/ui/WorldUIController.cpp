#include "game/ui/WorldUIController.h"

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/MathUtil.h"
#include "engine/SceneObject.h"
#include "game/world/IslandObject.h"

void FaceCamera(engine::Transform& label, const engine::Camera& camera) {
    const engine::Transform& view = camera.GetTransform();
    label.LookAt(label.Position() + view.Forward(), view.Up());
}


void WorldUIController::OnWake() {
    _lookCamera = engine::Camera::Main();
    IslandObject* placed = GetComponentInParent<IslandObject>(true);
    if (!placed) {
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

engine::Routine WorldUIController::InitializeAtEndOfFrame(engine::Ref<WorldUIController> self) {
    co_await engine::EndOfFrame();
    WorldUIController* label = self.Get();
    if (!label || label->_isInitialized) co_return;
    label->_isInitialized = true;
    label->initialPosition = label->GetTransform().Position();
    label->UpdatePosition(true);
}

engine::Camera* WorldUIController::LookCamera() {
    if (!_lookCamera) _lookCamera = engine::Camera::Main();
    return _lookCamera->Get();
}

void WorldUIController::OnLateFrame() {
    if (engine::Camera* camera = LookCamera()) FaceCamera(GetTransform(), *camera);
}

void WorldUIController::UpdatePosition(bool snapToTarget) {
    if (!_isInitialized) return;
    engine::Camera* camera = LookCamera();
    float cameraX = camera ? camera->GetTransform().Position().x : initialPosition.x;
    float target = initialPosition.x + (cameraX - initialPosition.x) * xFollowMultiplier;
    engine::Transform& t = GetTransform();
    float x = snapToTarget ? target
                           : engine::SmoothDamp(t.Position().x, target, _xFollowVelocity, xFollowDamping, engine::Infinity,
                                                static_cast<float>(engine::Time::DeltaTime()));
    t.SetPosition({x, initialPosition.y, initialPosition.z});
}
