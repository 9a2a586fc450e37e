#pragma once
#include "engine/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// What OnCollisionEnter hears: the other side of a contact that started this step.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
    Vec3 point;                      // a point of the contact, halfway into the overlap
    Vec3 normal;                     // unit direction from the other collider towards this one
    Vec3 relativeVelocity;           // this side's velocity minus the other's, over the step
};

// The closest collider a ray cast met.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the hit collider's body, if any
    Transform* transform = nullptr;  // the hit collider's own object (not its body's)
    Vec3 point;
    Vec3 normal;                     // surface normal at the point
    float distance = 0;
};

}  // namespace engine
