#pragma once
#include "engine/Collider.h"

namespace engine {

// A box: its footprint in the ground plane is the rectangle of its x and z sides, turned with the
// object's yaw; its height counts for solid contacts and ray casts.
class BoxCollider : public Collider {
public:
    ENGINE_COMPONENT(BoxCollider)
    BoxCollider() : Collider(ColliderShape::Kind::Box) {}
    explicit BoxCollider(Vec3 size_, Vec3 center_ = {}) : Collider(ColliderShape::Kind::Box), size(size_) { center = center_; }

    Vec3 size{1, 1, 1};

protected:
    Vec3 Dimensions() const override { return size; }
};

}  // namespace engine
