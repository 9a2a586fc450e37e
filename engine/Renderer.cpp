#include "engine/Renderer.h"

#include <cmath>

#include "engine/Cameras.h"
#include "engine/Engine.h"
#include "engine/Transform.h"

namespace engine {

Renderer::Renderer(const Renderer& other)
    : Component(other),
      meshId(other.meshId),
      materialId(other.materialId),
      color(other.color),
      localBounds(other.localBounds) {}

void Renderer::OnEnable() {
    _visible = true;
    Engine::Current().GetCameras().Add(*this);
}

void Renderer::OnDisable() {
    _visible = false;
    Engine::Current().GetCameras().Remove(*this);
}

Bounds Renderer::WorldBounds() const {
    const Transform& t = GetTransform();
    const bool sameLocal = _worldBoundsOf.center == localBounds.center && _worldBoundsOf.extents == localBounds.extents;
    if (_worldBoundsKnown && sameLocal && !t.ChangedSince(_worldBoundsStamp)) return _worldBounds;
    _worldBoundsStamp = Transform::LatestStamp();
    Vec3 scale = t.LossyScale();
    Quat rot = t.Rotation();
    Bounds world;
    world.center = t.Position() + rot * Vec3::Scale(scale, localBounds.center);
    Vec3 e = Vec3::Scale(scale, localBounds.extents);
    e = {std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)};
    // Extents of the rotated box: the absolute rotation matrix applied to the half size.
    Vec3 ax = rot * Vec3::Right(), ay = rot * Vec3::Up(), az = rot * Vec3::Forward();
    world.extents = {std::fabs(ax.x) * e.x + std::fabs(ay.x) * e.y + std::fabs(az.x) * e.z,
                     std::fabs(ax.y) * e.x + std::fabs(ay.y) * e.y + std::fabs(az.y) * e.z,
                     std::fabs(ax.z) * e.x + std::fabs(ay.z) * e.y + std::fabs(az.z) * e.z};
    _worldBounds = world;
    _worldBoundsOf = localBounds;
    _worldBoundsKnown = true;
    return world;
}

}  // namespace engine
