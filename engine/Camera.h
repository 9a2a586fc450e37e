#pragma once
#include <array>

#include "engine/Component.h"
#include "engine/Geometry.h"
#include "engine/Math.h"

namespace engine {

// A view into the world. It looks along its transform's forward axis (+z) with +y up; its aspect
// is the screen's. Screen points are pixels with the origin at the bottom-left corner, y up;
// viewport points run 0..1 over the screen; the z of a screen or viewport point is the distance
// in front of the camera along its forward axis.
class Camera : public Component {
public:
    ENGINE_COMPONENT(Camera)

    float fieldOfView = 60;       // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;   // half the view's height in world units
    float depth = 0;              // draw order among cameras: higher draws later
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // The enabled camera tagged "MainCamera", else the first enabled one; null when none.
    static Camera* Main();

    Vec2 PixelSize() const;
    float Aspect() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    // From the near plane through the point.
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ViewportPointToRay(Vec2 viewport) const;
    // Screen pixels covered by one world unit at the given distance in front of the camera.
    float PixelsPerUnitAt(float distance) const;

    // Left, right, bottom, top, near, far; normals point into the view.
    std::array<Plane, 6> FrustumPlanes() const;
    // True when the box is at least partly inside the planes (conservative near the corners).
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
    bool IsInView(const Bounds& bounds) const { return TestPlanesAABB(FrustumPlanes(), bounds); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera-space point (x right, y up, z forward) of a viewport point at distance z.
    Vec3 ViewportToCameraSpace(Vec3 viewport) const;
    float TanHalfFov() const;
};

}  // namespace engine
