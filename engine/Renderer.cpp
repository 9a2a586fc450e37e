/*
 * Ties a renderer's enabled time to the engine's camera registry, which answers visibility, and
 * computes the world box used for it. WorldBounds reads the pose afresh on each call and leaves
 * the kept bounds alone.
 */
#include "engine/Renderer.h"

#include <cmath>

#include "engine/Cameras.h"
#include "engine/Engine.h"
#include "engine/Transform.h"

namespace engine {


void Renderer::OnEnable() { Engine::Current().GetCameras().Add(*this); }

void Renderer::OnDisable() { Engine::Current().GetCameras().Remove(*this); }

bool Renderer::IsVisible() const {
    // The largest index marks a renderer that is not registered.
    if (_registryIndex == static_cast<size_t>(-1)) return false;
    return Engine::Current().GetCameras().IsVisible(*this);
}

Bounds Renderer::WorldBounds() const {
    Vec3 position, scale;
    Quat rot;
    GetTransform().GetWorldPose(position, rot, scale);
    Bounds world;
    world.center = position + rot * Vec3::Scale(scale, localBounds.center);
    Vec3 e = Vec3::Scale(scale, localBounds.extents);
    // A mirrored scale would otherwise give negative extents.
    e = {std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)};
    // Extents of the rotated box: the absolute rotation matrix applied to the half size.
    Vec3 ax = rot * Vec3::Right(), ay = rot * Vec3::Up(), az = rot * Vec3::Forward();
    // Example: half sizes (2, 1, 1) turned 90 degrees about z become (1, 2, 1).
    world.extents = {std::fabs(ax.x) * e.x + std::fabs(ay.x) * e.y + std::fabs(az.x) * e.z,
                     std::fabs(ax.y) * e.x + std::fabs(ay.y) * e.y + std::fabs(az.y) * e.z,
                     std::fabs(ax.z) * e.x + std::fabs(ay.z) * e.y + std::fabs(az.z) * e.z};
    return world;
}

}  // namespace engine
