#pragma once
#include "engine/Collider.h"

namespace engine {

// A box: its footprint in the ground plane is the rectangle of its x and z sides, turned with the
// object's yaw; its height counts for solid contacts and ray casts.
class BoxCollider : public Collider {
public:
    ENGINE_COMPONENT(BoxCollider)
    BoxCollider() : Collider(ColliderShape::Kind::Box) {}
    explicit BoxCollider(Vec3 size_, Vec3 center_ = {}) : Collider(ColliderShape::Kind::Box), size(*this, size_) {
        center = center_;
    }

    Watched<Vec3> size{*this, Vec3{1, 1, 1}};
};

}  // namespace engine
