#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

// A camera placement the main camera can take. With a follow target it keeps itself at the
// target's position plus followOffset (world axes), each axis smoothed with a critical damping
// whose smoothing time is that axis of positionDamping (0 snaps). With a look-at target it turns
// towards it; otherwise it keeps the rotation it was given. It moves in the camera phase in
// scaled time, and snaps to its place in the first camera phase after it was enabled.
// The enabled one with the highest priority is live (the latest enabled wins a tie).
class VirtualCamera : public Component {
public:
    ENGINE_COMPONENT(VirtualCamera)
    VirtualCamera() = default;

    int priority = 10;
    Ref<SceneObject> follow;
    Ref<SceneObject> lookAt;
    Vec3 followOffset{0, 10, -10};
    Vec3 positionDamping{1, 1, 1};  // seconds per axis

    float XDamping() const { return positionDamping.x; }
    bool IsLive() const;
    // Order of enabling: a later enabled camera has a larger stamp.
    uint64_t EnableStamp() const { return _enableStamp; }

    // The target was moved by delta at once (a teleport): the camera jumps with it instead of
    // sliding after it.
    void OnTargetObjectWarped(const SceneObject& target, Vec3 delta);

    // Camera phase: moves towards the target.
    void UpdatePlacement(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 _velocity;
    uint64_t _enableStamp = 0;
    bool _snap = true;
};

}  // namespace engine
