#pragma once
#include <cstdint>

#include "engine/ColliderShape.h"
#include "engine/Component.h"
#include "engine/Geometry.h"
#include "engine/Watched.h"
#include "engine/Transient.h"

namespace engine {

class Rigidbody;

// Base of the shapes physics knows. A collider takes part while it is enabled and its object is
// active in the hierarchy; its pose is read from the transform at every step, so plain transform
// writes (teleports) count from the next step on. It belongs to the nearest enabled Rigidbody on
// its own object or an ancestor, if any. The shapes are BoxCollider and CircleCollider; their
// sizes and the centre are watched fields, so physics looks only at colliders that changed.
class Collider : public Component {
public:
    Watched<Vec3> center{*this, Vec3{}};  // offset in the object's local space
    bool isTrigger = false;               // triggers report overlaps and never block

    Rigidbody* AttachedRigidbody() const;
    // The shape's axis-aligned box in the world, from the current transform.
    Bounds WorldBounds() const { return ComputeWorldShape().WorldBounds(); }
    // The shape in the world from the current transform.
    ColliderShape ComputeWorldShape() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The kind tells which of the two shapes this is, so physics reads the sizes without a call
    // through the virtual table (one cache line less for every collider at every step).
    friend class BoxCollider;
    friend class CircleCollider;
    explicit Collider(ColliderShape::Kind kind) : _kind(kind) {}
    // Shape sizes in the object's local space: a box's size, or a circle's (radius, height, 0).
    Vec3 Dimensions() const;

    friend class Physics;
    ColliderShape::Kind _kind;
    Transient<uint32_t> _slot = UINT32_MAX;  // index in the physics list while registered
};

}  // namespace engine
