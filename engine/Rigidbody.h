#pragma once
#include <cstdint>
#include <optional>

#include "engine/Component.h"
#include "engine/Transient.h"

namespace engine {

enum class ForceMode {
    Force,           // mass-scaled, spread over one step
    Acceleration,    // spread over one step, mass ignored
    Impulse,         // mass-scaled, at once
    VelocityChange,  // at once, mass ignored
};

// A physics body: the colliders on its object and below it move with it and report through it.
// Kinematic bodies go where they are put (MovePosition, or a transform write); the others also
// integrate velocity, forces and gravity, and are pushed out of the solid colliders they hit.
// Moves and forces are applied at the next physics step, so the transform reads the old pose
// until then.
class Rigidbody : public Component {
public:
    ENGINE_COMPONENT(Rigidbody)
    Rigidbody() = default;

    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;  // shares the push between two non-kinematic bodies
    Vec3 velocity;   // units per second; kinematic bodies ignore it

    void MovePosition(Vec3 position) { _targetPosition = position; }
    void MoveRotation(Quat rotation) { _targetRotation = rotation; }
    // Forces on a body that is kinematic when the step runs are dropped.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    void ClearPending();

    Transient<std::optional<Vec3>> _targetPosition;
    Transient<std::optional<Quat>> _targetRotation;
    Transient<Vec3> _pendingAcceleration;    // applied over the next step
    Transient<Vec3> _pendingVelocityChange;  // applied at once at the next step
    Transient<uint32_t> _slot = UINT32_MAX;
};

}  // namespace engine
