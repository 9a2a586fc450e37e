/*
 * Converts points between world, viewport and screen space and builds rays and frustum planes from
 * the camera's transform. Screen methods scale by the pixel size and hand over to the viewport
 * ones, which work in camera space, where half the view's height is orthographicSize or, in
 * perspective, grows with depth. Nothing is cached, so changed fields and screen sizes count at
 * the next call. Enabling and disabling keep the camera's entry in Cameras in step.
 */
#include "engine/Camera.h"

#include <cmath>

#include "engine/Cameras.h"
#include "engine/Engine.h"
#include "engine/Transform.h"

namespace engine {

namespace {
// Keeps the projection finite for points on the camera's own plane.
float SafeDepth(float z) { return std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z; }
}  // namespace

Camera* Camera::Main() { return Cameras::Current().Main(); }

void Camera::OnEnable() { Engine::Current().GetCameras().Add(*this); }
void Camera::OnDisable() { Engine::Current().GetCameras().Remove(*this); }

Vec2 Camera::PixelSize() const { return Engine::Current().ScreenSize(); }

float Camera::Aspect() const {
    Vec2 s = PixelSize();
    // A screen without area gives 1, which avoids a division by zero.
    return s.y > 0 && s.x > 0 ? s.x / s.y : 1.0f;
}

// The clamp keeps the angle off 0 and 180 degrees, where the view would collapse or the tangent
// blow up.
float Camera::TanHalfFov() const { return std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * Deg2Rad); }

// With a 90 degree view, a point 10 ahead and 5 up has halfH 10 and lands at y = 5 / 10 * 0.5 +
// 0.5 = 0.75. Behind a perspective camera halfH turns negative and mirrors x and y, so callers
// need to check that z is positive.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform& t = GetTransform();
    Vec3 c = t.Rotation().Inverse() * (world - t.Position());
    float halfH = orthographic ? orthographicSize : TanHalfFov() * SafeDepth(c.z);
    float halfW = halfH * Aspect();
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1e-12f : v; };
    return {c.x / safe(halfW) * 0.5f + 0.5f, c.y / safe(halfH) * 0.5f + 0.5f, c.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    Vec2 s = PixelSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

// Undoes the projection: 0..1 is stretched to -1..1 and scaled by the half extents at that depth.
// In perspective, z = 0 puts every point at the eye.
Vec3 Camera::ViewportToCameraSpace(Vec3 viewport) const {
    float halfH = orthographic ? orthographicSize : TanHalfFov() * viewport.z;
    float halfW = halfH * Aspect();
    return {(viewport.x * 2 - 1) * halfW, (viewport.y * 2 - 1) * halfH, viewport.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * ViewportToCameraSpace(viewport);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec2 s = PixelSize();
    return ViewportToWorldPoint({s.x > 0 ? screen.x / s.x : 0, s.y > 0 ? screen.y / s.y : 0, screen.z});
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const Transform& t = GetTransform();
    Quat rot = t.Rotation();
    Vec3 nearPoint = ViewportToCameraSpace({viewport.x, viewport.y, nearClipPlane});
    // The eye is the camera-space origin, so in perspective the near point is itself the
    // direction; orthographic rays all run parallel to forward.
    Vec3 direction = orthographic ? Vec3::Forward() : nearPoint.Normalized();
    return {t.Position() + rot * nearPoint, (rot * direction).Normalized()};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Vec2 s = PixelSize();
    return ViewportPointToRay({s.x > 0 ? screen.x / s.x : 0, s.y > 0 ? screen.y / s.y : 0});
}

// At a screen height of 1080 and an orthographicSize of 5 this is 540 / 5 = 108. A perspective
// distance of zero or less gives 0.
float Camera::PixelsPerUnitAt(float distance) const {
    float halfH = orthographic ? orthographicSize : TanHalfFov() * distance;
    return halfH > 1e-6f ? PixelSize().y * 0.5f / halfH : 0.0f;
}

std::array<Plane, 6> Camera::FrustumPlanes() const {
    const Transform& t = GetTransform();
    Quat rot = t.Rotation();
    Vec3 pos = t.Position();
    Vec3 forward = rot * Vec3::Forward();
    std::array<Plane, 6> planes;
    if (orthographic) {
        float halfH = orthographicSize, halfW = halfH * Aspect();
        Vec3 right = rot * Vec3::Right(), up = rot * Vec3::Up();
        planes[0] = Plane(right, pos - right * halfW);
        planes[1] = Plane(-right, pos + right * halfW);
        planes[2] = Plane(up, pos - up * halfH);
        planes[3] = Plane(-up, pos + up * halfH);
    } else {
        // In camera space the side planes pass through the eye: x = ±sx·z, y = ±sy·z.
        float sy = TanHalfFov(), sx = sy * Aspect();
        // The dot product with a camera-space point is x + sx * z, which is not negative from the
        // left edge inwards; the other three sides follow the same pattern.
        planes[0] = Plane(rot * Vec3{1, 0, sx}, pos);
        planes[1] = Plane(rot * Vec3{-1, 0, sx}, pos);
        planes[2] = Plane(rot * Vec3{0, 1, sy}, pos);
        planes[3] = Plane(rot * Vec3{0, -1, sy}, pos);
    }
    planes[4] = Plane(forward, pos + forward * nearClipPlane);
    planes[5] = Plane(-forward, pos + forward * farClipPlane);
    return planes;
}

bool Camera::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // The box corner farthest along the normal; if even it is outside, all of the box is.
        Vec3 corner{b.center.x + (p.normal.x >= 0 ? b.extents.x : -b.extents.x),
                    b.center.y + (p.normal.y >= 0 ? b.extents.y : -b.extents.y),
                    b.center.z + (p.normal.z >= 0 ? b.extents.z : -b.extents.z)};
        // A corner exactly on the plane counts as inside.
        if (p.GetDistanceToPoint(corner) < 0) return false;
    }
    return true;
}

}  // namespace engine
