#pragma once
#include "engine/Collider.h"

namespace engine {

// A circle in the ground plane (the footprint of a sphere or an upright capsule). Overlaps are
// planar; for solid contacts and ray casts it is a sphere of the radius, or a vertical capsule
// when height exceeds the diameter. The radius scales with the larger of the x and z scales.
class CircleCollider : public Collider {
public:
    ENGINE_COMPONENT(CircleCollider)
    CircleCollider() : Collider(ColliderShape::Kind::Circle) {}
    explicit CircleCollider(float radius_, Vec3 center_ = {})
        : Collider(ColliderShape::Kind::Circle), radius(*this, radius_) {
        center = center_;
    }

    Watched<float> radius{*this, 0.5f};
    Watched<float> height{*this, 0.0f};  // total height of a capsule; at most the diameter means a sphere
};

}  // namespace engine
