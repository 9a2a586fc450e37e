/*
 * Collects forces between physics steps and enrols the body with the physics world while it is
 * enabled. AddForce only adds to pending sums, so several calls before a step combine.
 */
#include "engine/Rigidbody.h"

#include "engine/Physics.h"

namespace engine {


void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // Capped at 1e6 so a zero or negative mass neither divides by zero nor reverses the force.
    float inverseMass = mass > 1e-6f ? 1.0f / mass : 1e6f;
    switch (mode) {
        case ForceMode::Force: *_pendingAcceleration += force * inverseMass; break;
        case ForceMode::Acceleration: *_pendingAcceleration += force; break;
        case ForceMode::Impulse: *_pendingVelocityChange += force * inverseMass; break;
        case ForceMode::VelocityChange: *_pendingVelocityChange += force; break;
    }
}

void Rigidbody::ClearPending() {
    // An empty target means no move was requested, unlike a target at the origin.
    _targetPosition->reset();
    _targetRotation->reset();
    _pendingAcceleration = Vec3{};
    _pendingVelocityChange = Vec3{};
}

void Rigidbody::OnEnable() { Physics::Current().Register(*this); }
void Rigidbody::OnDisable() { Physics::Current().Unregister(*this); }
void Rigidbody::OnDestroy() { Physics::Current().Unregister(*this); }

}  // namespace engine
