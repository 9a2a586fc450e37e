#pragma once
#include <cstdint>
#include <optional>

#include "engine/Geometry.h"
#include "engine/Math.h"

namespace engine {

// A collider's shape in world space as physics sees it: a footprint in the ground plane (an
// oriented rectangle or a circle; planar vectors hold world x in .x and world z in .y) over a
// vertical span, and the solid that ray casts hit (the oriented box, or a sphere / vertical
// capsule for circles).
struct ColliderShape {
    enum class Kind : uint8_t { Box, Circle };

    Kind kind = Kind::Box;
    bool valid = false;      // false when a coordinate is not finite: such a shape meets nothing
    Vec3 center;             // world centre
    Quat rotation;           // box: world rotation of its axes
    Vec3 halfSize;           // box: scaled half extents along its own axes
    Vec2 axisX{1, 0};        // box footprint: unit axes in the plane
    Vec2 axisZ{0, 1};
    Vec2 halfFootprint;      // box footprint: half extents along axisX and axisZ
    float radius = 0;        // circle: footprint radius
    float halfHeight = 0;    // circle: half the vertical extent, at least the radius
    float yMin = 0, yMax = 0;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;  // footprint bounds

    // Tilted boxes keep the rectangle that encloses their shadow, in the frame of their yaw.
    static ColliderShape Box(Vec3 center, Quat rotation, Vec3 halfSize);
    static ColliderShape Circle(Vec3 center, float radius, float halfHeight);

    Vec2 PlanarCenter() const { return {center.x, center.z}; }
    void Translate(Vec3 delta);
    Bounds WorldBounds() const;
    bool FootprintBoundsOverlap(const ColliderShape& o, float margin = 0) const {
        return minX <= o.maxX + margin && o.minX <= maxX + margin && minZ <= o.maxZ + margin && o.minZ <= maxZ + margin;
    }
};

// Signed distance between two footprints, negative when they overlap (then minus the depth), and
// the unit planar direction that moves a away from b. Exact for circles; for two rectangles the
// separating-axis value, exact while they overlap.
float FootprintSeparation(const ColliderShape& a, const ColliderShape& b, Vec2& normal);

// Signed distance between the vertical spans, negative when they overlap.
inline float VerticalSeparation(const ColliderShape& a, const ColliderShape& b) {
    return std::max(a.yMin - b.yMax, b.yMin - a.yMax);
}

// The shorter vertical move (up positive) that takes a out of b's span.
inline float VerticalEscape(const ColliderShape& a, const ColliderShape& b) {
    float up = b.yMax - a.yMin;
    float down = b.yMin - a.yMax;
    return up <= -down ? up : down;
}

// A point of the contact of a with b: halfway into the overlap, at the middle of the shared span.
Vec3 ContactPoint(const ColliderShape& a, const ColliderShape& b, Vec2 normal, float separation);

// Distance along the ray to the solid, if met in front of the origin. A ray starting inside the
// solid does not hit it.
std::optional<float> RaycastShape(const ColliderShape& s, const Ray& ray, Vec3& normal);

}  // namespace engine
