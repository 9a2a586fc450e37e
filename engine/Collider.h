#pragma once
#include <cstdint>

#include "engine/ColliderShape.h"
#include "engine/Component.h"
#include "engine/Geometry.h"

namespace engine {

class Rigidbody;

// Base of the shapes physics knows. A collider takes part while it is enabled and its object is
// active in the hierarchy; its pose is read from the transform at every step, so plain transform
// writes (teleports) count from the next step on. It belongs to the nearest enabled Rigidbody on
// its own object or an ancestor, if any.
class Collider : public Component {
public:
    Vec3 center;             // offset in the object's local space
    bool isTrigger = false;  // triggers report overlaps and never block

    Rigidbody* AttachedRigidbody() const;
    // The shape's axis-aligned box in the world, from the current transform.
    Bounds WorldBounds() const { return ComputeWorldShape().WorldBounds(); }
    // The shape in the world from the current transform.
    ColliderShape ComputeWorldShape() const;

protected:
    explicit Collider(ColliderShape::Kind kind) : _kind(kind) {}
    Collider(const Collider& other) : Component(other), center(other.center), isTrigger(other.isTrigger), _kind(other._kind) {}

    // Shape sizes in the object's local space: a box's size, or a circle's (radius, height, 0).
    virtual Vec3 Dimensions() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    ColliderShape::Kind _kind;
    uint32_t _slot = UINT32_MAX;  // index in the physics list while registered
};

}  // namespace engine
