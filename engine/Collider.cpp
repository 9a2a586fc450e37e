#include "engine/Collider.h"

#include <cmath>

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

ColliderShape Collider::ComputeWorldShape() const {
    const Transform& t = GetTransform();
    Vec3 world, scale;
    Quat rotation;
    if (!t.Parent()) {  // most colliders: no hierarchy to walk
        scale = t.LocalScale();
        rotation = t.LocalRotation();
        world = t.LocalPosition();
        if (center != Vec3{}) world += rotation * Vec3::Scale(scale, center);
    } else {
        scale = t.LossyScale();
        rotation = t.Rotation();
        world = t.TransformPoint(center);
    }
    Vec3 dims = Dimensions();
    if (_kind == ColliderShape::Kind::Box) return ColliderShape::Box(world, rotation, Vec3::Scale(dims, scale) * 0.5f);
    float planarScale = std::max(std::fabs(scale.x), std::fabs(scale.z));
    return ColliderShape::Circle(world, dims.x * planarScale, dims.y * std::fabs(scale.y) * 0.5f);
}

void Collider::OnEnable() { Physics::Current().Register(*this); }
void Collider::OnDisable() { Physics::Current().Unregister(*this); }
void Collider::OnDestroy() { Physics::Current().Unregister(*this); }

}  // namespace engine
