/*
 * Places a collider's local shape in the world and finds the body it belongs to. ComputeWorldShape
 * combines the transform's pose with the centre and Dimensions, and the enable, disable and
 * destroy hooks keep the physics registration in step.
 */
#include "engine/Collider.h"

#include <cmath>

#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/SceneObject.h"

namespace engine {

Rigidbody* Collider::AttachedRigidbody() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        for (auto& c : t->Owner().Components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->IsLive() && body->Enabled())
                return body;
    return nullptr;
}

Vec3 Collider::Dimensions() const {
    // The casts are unchecked and rely on _kind. The private constructor lets only the two friend
    // shapes set it.
    if (_kind == ColliderShape::Kind::Box) return static_cast<const BoxCollider*>(this)->size;
    const auto* circle = static_cast<const CircleCollider*>(this);
    return {circle->radius.Get(), circle->height.Get(), 0};
}

ColliderShape Collider::ComputeWorldShape() const {
    const Transform& t = GetTransform();
    Vec3 world, scale;
    Quat rotation;
    t.GetWorldPose(world, rotation, scale);
    // The offset point as TransformPoint(center) makes it; a root without an offset is its position.
    const Vec3 offset = center;
    // The offset is scaled first, then rotated, then added to the position; another order would
    // shift it under uneven scale.
    if (t.Parent() || offset != Vec3{}) world = world + rotation * Vec3::Scale(scale, offset);
    Vec3 dims = Dimensions();
    if (_kind == ColliderShape::Kind::Box) return ColliderShape::Box(world, rotation, Vec3::Scale(dims, scale) * 0.5f);
    // A radius of 0.5 under scale (2, 1, 3) becomes 1.5. Box expects half sizes and Circle a half
    // height, hence the factors of 0.5.
    float planarScale = std::max(std::fabs(scale.x), std::fabs(scale.z));
    return ColliderShape::Circle(world, dims.x * planarScale, dims.y * std::fabs(scale.y) * 0.5f);
}

void Collider::OnEnable() { Physics::Current().Register(*this); }
void Collider::OnDisable() { Physics::Current().Unregister(*this); }
void Collider::OnDestroy() { Physics::Current().Unregister(*this); }

}  // namespace engine
