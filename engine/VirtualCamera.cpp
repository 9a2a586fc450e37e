/*
 * Moves a camera placement after its follow target and turns it towards its look-at target.
 * Enabling takes a stamp, asks for a snap and registers with the engine's Cameras. UpdatePlacement
 * then damps each axis, carrying _velocity from call to call, and turns last so that the rotation
 * fits the new position.
 */
#include "engine/VirtualCamera.h"

#include "engine/Cameras.h"
#include "engine/Engine.h"
#include "engine/MathUtil.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {
// Zero damping means no smoothing at all on that axis.
float Damp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (smoothTime <= 0) {
        // Leftover speed would otherwise kick in if damping were turned on later.
        velocity = 0;
        return target;
    }
    return SmoothDamp(current, target, velocity, smoothTime, Infinity, dt);
}
}  // namespace


bool VirtualCamera::IsLive() const { return Engine::Current().GetCameras().Live() == this; }

void VirtualCamera::OnEnable() {
    _enableStamp = Engine::Current().GetCameras().NextEnableStamp();
    _snap = true;
    _velocity = {};
    Engine::Current().GetCameras().Add(*this);
}

void VirtualCamera::OnDisable() { Engine::Current().GetCameras().Remove(*this); }

void VirtualCamera::OnTargetObjectWarped(const SceneObject& target, Vec3 delta) {
    if (follow.Get() != &target && lookAt.Get() != &target) return;
    Transform& t = GetTransform();
    // Moving by the same delta keeps the distance to the goal, so damping in progress carries on
    // unchanged. A warped look-at target alone leaves the position as it is.
    if (follow.Get() == &target) t.SetPosition(t.Position() + delta);
    if (IsLive()) Engine::Current().GetCameras().OnLiveTargetWarped(*this, delta);
}

void VirtualCamera::UpdatePlacement(float deltaTime) {
    Transform& t = GetTransform();
    if (SceneObject* target = follow.Get()) {
        Vec3 goal = target->GetTransform().Position() + followOffset;
        Vec3 p = t.Position();
        if (_snap) {
            p = goal;
            _velocity = {};
        } else {
            p.x = Damp(p.x, goal.x, _velocity.x, positionDamping.x, deltaTime);
            p.y = Damp(p.y, goal.y, _velocity.y, positionDamping.y, deltaTime);
            p.z = Damp(p.z, goal.z, _velocity.z, positionDamping.z, deltaTime);
        }
        t.SetPosition(p);
    }
    if (SceneObject* target = lookAt.Get()) {
        Vec3 dir = target->GetTransform().Position() - t.Position();
        // Closer than 0.00001 units (1e-10 squared) there is no usable direction, so the rotation
        // is kept.
        if (dir.SqrLength() > 1e-10f) t.SetRotation(Quat::LookRotation(dir));
    }
    _snap = false;
}

}  // namespace engine
