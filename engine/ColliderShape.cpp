/*
 * Builds world-space boxes and upright circles or capsules, and answers overlap, contact and ray
 * queries on them. Box and Circle cache the planar footprint and the extents that the planar tests
 * read. FootprintSeparation gives a signed distance, negative when overlapping, with a normal that
 * moves a away from b; ContactPoint takes both results. RaycastShape picks the ray test by kind.
 */
#include "engine/ColliderShape.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Zero counts as positive, so a normal built from this sign does not vanish when centres line up.
float SignOf(float v) { return v >= 0 ? 1.0f : -1.0f; }

float CircleCircle(Vec2 ca, float ra, Vec2 cb, float rb, Vec2& normal) {
    Vec2 d = ca - cb;
    float len = d.Length();
    // Centres that coincide give no direction, so a fixed one stands in. Radii 1 and 2 at distance
    // 2.5 return -0.5.
    normal = len > 1e-6f ? d / len : Vec2{1, 0};
    return len - ra - rb;
}

// A circle (centre p, radius r) against a rectangle; the normal moves the circle away.
float CircleBox(Vec2 p, float r, const ColliderShape& b, Vec2& normal) {
    Vec2 d = p - b.PlanarCenter();
    float lx = Vec2::Dot(d, b.axisX);
    float lz = Vec2::Dot(d, b.axisZ);
    float hx = b.halfFootprint.x;
    float hz = b.halfFootprint.y;
    // The edge counts as inside, so off below has at least one nonzero part when the division by
    // its length is reached.
    if (std::fabs(lx) <= hx && std::fabs(lz) <= hz) {
        // Centre inside: leave through the nearest side.
        float ex = hx - std::fabs(lx);
        float ez = hz - std::fabs(lz);
        // With half sides 2 and 1, a circle of radius 0.5 at local (1.5, 0) is 0.5 from the x side
        // and 1 from the z side; it leaves along +x and the result is -1.
        if (ex <= ez) {
            normal = b.axisX * SignOf(lx);
            return -ex - r;
        }
        normal = b.axisZ * SignOf(lz);
        return -ez - r;
    }
    // Clamping gives the nearest point of the rectangle, so off is the gap from there to the
    // circle's centre in the box's own axes.
    Vec2 off{lx - std::clamp(lx, -hx, hx), lz - std::clamp(lz, -hz, hz)};
    float dist = off.Length();
    normal = (b.axisX * off.x + b.axisZ * off.y) / dist;
    return dist - r;
}

float BoxBox(const ColliderShape& a, const ColliderShape& b, Vec2& normal) {
    Vec2 d = a.PlanarCenter() - b.PlanarCenter();
    const Vec2 axes[4] = {a.axisX, a.axisZ, b.axisX, b.axisZ};
    float best = -std::numeric_limits<float>::infinity();
    // Separating axis test: the axis with the largest separation wins, which for overlapping boxes
    // is the shortest way out. Two aligned boxes with half sides 1 and centres (1.5, 0.5) apart
    // score -0.5 on x and -1.5 on z, so -0.5 along x is returned.
    for (Vec2 axis : axes) {
        float c = Vec2::Dot(d, axis);
        // Half the length of each box's shadow on this axis.
        float pa = a.halfFootprint.x * std::fabs(Vec2::Dot(a.axisX, axis)) +
                   a.halfFootprint.y * std::fabs(Vec2::Dot(a.axisZ, axis));
        float pb = b.halfFootprint.x * std::fabs(Vec2::Dot(b.axisX, axis)) +
                   b.halfFootprint.y * std::fabs(Vec2::Dot(b.axisZ, axis));
        float sep = std::fabs(c) - pa - pb;
        if (sep > best) {
            best = sep;
            normal = axis * SignOf(c);
        }
    }
    return best;
}

// Solves the quadratic with a leading factor of 1, so ray.direction must have unit length. From 5
// away, straight at a sphere of radius 1, b is -5, c is 24, disc is 1 and t is 4.
std::optional<float> SphereHit(Vec3 center, float r, const Ray& ray) {
    Vec3 oc = ray.origin - center;
    float b = Vec3::Dot(oc, ray.direction);
    float c = Vec3::Dot(oc, oc) - r * r;
    if (c < 0) return std::nullopt;  // starts inside
    float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t < 0) return std::nullopt;
    return t;
}

std::optional<float> RaycastBox(const ColliderShape& s, const Ray& ray, Vec3& normal) {
    Quat inv = s.rotation.Inverse();
    // In the box's own frame the faces are axis-aligned, and since rotation keeps lengths, the t
    // found there also holds in the world.
    Vec3 o = inv * (ray.origin - s.center);
    Vec3 d = inv * ray.direction;
    const float oa[3] = {o.x, o.y, o.z};
    const float da[3] = {d.x, d.y, d.z};
    const float ha[3] = {s.halfSize.x, s.halfSize.y, s.halfSize.z};
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces can't cross them: it misses if it starts outside
        // them, and otherwise they set no limit. This also avoids dividing by almost zero.
        if (std::fabs(da[i]) < 1e-9f) {
            if (std::fabs(oa[i]) > ha[i]) return std::nullopt;
            continue;
        }
        float t1 = (-ha[i] - oa[i]) / da[i];
        float t2 = (ha[i] - oa[i]) / da[i];
        float nearT = std::min(t1, t2);
        float farT = std::max(t1, t2);
        // The ray is inside the box once it has entered all three slabs, so the last one entered
        // gives the face that was hit. Travelling towards +, it enters through the negative face,
        // hence the side of -1.
        if (nearT > tmin) {
            tmin = nearT;
            axis = i;
            side = da[i] > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, farT);
    }
    if (axis < 0 || tmin > tmax || tmin < 0) return std::nullopt;  // missed, behind, or starts inside
    Vec3 local{axis == 0 ? side : 0.0f, axis == 1 ? side : 0.0f, axis == 2 ? side : 0.0f};
    normal = s.rotation * local;
    return tmin;
}

std::optional<float> RaycastCircle(const ColliderShape& s, const Ray& ray, Vec3& normal) {
    float r = s.radius;
    float h = s.halfHeight - r;  // half the straight part of a capsule
    if (h <= 1e-6f) {
        auto t = SphereHit(s.center, r, ray);
        if (t) normal = (ray.GetPoint(*t) - s.center).Normalized();
        return t;
    }
    Vec3 top = s.center + Vec3{0, h, 0};
    Vec3 bottom = s.center - Vec3{0, h, 0};
    // The point of the capsule's inner segment closest to the origin; an origin nearer to it than
    // the radius is inside.
    Vec3 nearest{s.center.x, std::clamp(ray.origin.y, bottom.y, top.y), s.center.z};
    if ((ray.origin - nearest).SqrLength() < r * r) return std::nullopt;  // starts inside
    std::optional<float> best;
    Vec2 o2{ray.origin.x - s.center.x, ray.origin.z - s.center.z};
    Vec2 d2{ray.direction.x, ray.direction.z};
    float a = Vec2::Dot(d2, d2);
    // A nearly vertical ray can't enter through the straight side, so only the caps are tried.
    if (a > 1e-12f) {
        float b = Vec2::Dot(o2, d2);
        float c = Vec2::Dot(o2, o2) - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
            // Here the direction is flattened to the ground plane and no longer of unit length, so
            // a stays in the formula and t still counts along the full ray.
            float t = (-b - std::sqrt(disc)) / a;
            float y = ray.origin.y + ray.direction.y * t;
            if (t >= 0 && y >= bottom.y && y <= top.y) {
                best = t;
                // The hit lies at distance r from the vertical axis, so dividing by r gives a unit
                // normal.
                Vec2 p = (o2 + d2 * t) / r;
                normal = {p.x, 0, p.y};
            }
        }
    }
    for (Vec3 cap : {top, bottom}) {
        auto t = SphereHit(cap, r, ray);
        if (!t || (best && *t >= *best)) continue;
        Vec3 p = ray.GetPoint(*t);
        // Only the outer half of each cap sphere is surface; the other half lies within the
        // capsule's body.
        bool beyond = cap.y == top.y ? p.y >= top.y : p.y <= bottom.y;
        if (!beyond) continue;
        best = t;
        normal = (p - cap).Normalized();
    }
    return best;
}

}  // namespace

ColliderShape ColliderShape::Box(Vec3 center, Quat rotation, Vec3 halfSize) {
    ColliderShape s;
    s.kind = Kind::Box;
    s.center = center;
    s.rotation = rotation;
    // Mirrored scales may make sizes negative, but the tests need half sizes of at least zero.
    s.halfSize = {std::fabs(halfSize.x), std::fabs(halfSize.y), std::fabs(halfSize.z)};
    Vec3 ax = rotation * Vec3{s.halfSize.x, 0, 0};
    Vec3 ay = rotation * Vec3{0, s.halfSize.y, 0};
    Vec3 az = rotation * Vec3{0, 0, s.halfSize.z};
    Vec3 fx = rotation * Vec3::Right();
    Vec2 u{fx.x, fx.z};
    // An x axis that points almost straight up or down has no usable direction in the ground
    // plane.
    if (u.Length() < 1e-4f) {
        Vec3 fz = rotation * Vec3::Forward();  // the box stands on its x axis: take its z axis, turned back
        // Turned this way, the v computed below comes out as (fz.x, fz.z), so axisZ follows the
        // box's real z axis.
        u = {fz.z, -fz.x};
    }
    u = u.Normalized();
    if (u.SqrLength() == 0) u = {1, 0};
    Vec2 v{-u.y, u.x};
    // Sums the shadows of the three half edges on an axis, so a tilted box gets the rectangle in u
    // and v that encloses its whole footprint.
    auto along = [&](Vec2 axis) {
        return std::fabs(Vec2::Dot({ax.x, ax.z}, axis)) + std::fabs(Vec2::Dot({ay.x, ay.z}, axis)) +
               std::fabs(Vec2::Dot({az.x, az.z}, axis));
    };
    s.axisX = u;
    s.axisZ = v;
    s.halfFootprint = {along(u), along(v)};
    float yHalf = std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y);
    s.yMin = center.y - yHalf;
    s.yMax = center.y + yHalf;
    // World-aligned reach of the turned rectangle: half sides 2 and 1 at 45 degrees reach 0.707 *
    // 3 = 2.12 in both x and z.
    float ex = std::fabs(u.x) * s.halfFootprint.x + std::fabs(v.x) * s.halfFootprint.y;
    float ez = std::fabs(u.y) * s.halfFootprint.x + std::fabs(v.y) * s.halfFootprint.y;
    s.minX = center.x - ex;
    s.maxX = center.x + ex;
    s.minZ = center.z - ez;
    s.maxZ = center.z + ez;
    s.valid = Finite(center) && Finite(s.halfSize) && std::isfinite(rotation.w) && std::isfinite(ex) &&
              std::isfinite(ez) && std::isfinite(yHalf);
    return s;
}

ColliderShape ColliderShape::Circle(Vec3 center, float radius, float halfHeight) {
    ColliderShape s;
    s.kind = Kind::Circle;
    s.center = center;
    s.radius = std::fabs(radius);
    // Keeping the half height at or above the radius means the straight part computed in
    // RaycastCircle is not negative; a sphere is the case where they are equal.
    s.halfHeight = std::max(s.radius, std::fabs(halfHeight));
    s.yMin = center.y - s.halfHeight;
    s.yMax = center.y + s.halfHeight;
    s.minX = center.x - s.radius;
    s.maxX = center.x + s.radius;
    s.minZ = center.z - s.radius;
    s.maxZ = center.z + s.radius;
    s.valid = Finite(center) && std::isfinite(s.radius) && std::isfinite(s.halfHeight);
    return s;
}

// Rotation, axes and sizes don't depend on position, so shifting the centre and cached extents
// replaces a full rebuild. An extent added to the struct that holds world coordinates must be
// shifted here too.
void ColliderShape::Translate(Vec3 d) {
    center += d;
    yMin += d.y;
    yMax += d.y;
    minX += d.x;
    maxX += d.x;
    minZ += d.z;
    maxZ += d.z;
}

Bounds ColliderShape::WorldBounds() const {
    if (kind == Kind::Circle) return Bounds(center, Vec3{radius, halfHeight, radius} * 2.0f);
    // Uses the rotated half edges directly, so for a tilted box this can be tighter than the
    // cached minX to maxZ, which enclose the footprint rectangle.
    Vec3 ax = rotation * Vec3{halfSize.x, 0, 0};
    Vec3 ay = rotation * Vec3{0, halfSize.y, 0};
    Vec3 az = rotation * Vec3{0, 0, halfSize.z};
    Vec3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
           std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return Bounds(center, e * 2.0f);
}

float FootprintSeparation(const ColliderShape& a, const ColliderShape& b, Vec2& normal) {
    using K = ColliderShape::Kind;
    if (a.kind == K::Circle && b.kind == K::Circle)
        return CircleCircle(a.PlanarCenter(), a.radius, b.PlanarCenter(), b.radius, normal);
    if (a.kind == K::Circle) return CircleBox(a.PlanarCenter(), a.radius, b, normal);
    if (b.kind == K::Circle) {
        float sep = CircleBox(b.PlanarCenter(), b.radius, a, normal);
        // CircleBox's normal moves the circle, which is b here, so it is turned round to move a.
        normal = -normal;
        return sep;
    }
    return BoxBox(a, b, normal);
}

Vec3 ContactPoint(const ColliderShape& a, const ColliderShape& b, Vec2 normal, float separation) {
    using K = ColliderShape::Kind;
    Vec2 p;
    // Halfway between the two surfaces along the normal. Circle a at x = 3 with radius 1 against a
    // circle at 0 with radius 2.5 has separation -0.5, so the point is 3 - 0.75 = 2.25, midway
    // between 2 and 2.5.
    if (a.kind == K::Circle) p = a.PlanarCenter() - normal * (a.radius + separation * 0.5f);
    else if (b.kind == K::Circle) p = b.PlanarCenter() + normal * (b.radius + separation * 0.5f);
    else p = {(std::max(a.minX, b.minX) + std::min(a.maxX, b.maxX)) * 0.5f,
              (std::max(a.minZ, b.minZ) + std::min(a.maxZ, b.maxZ)) * 0.5f};
    // The middle of the shared height, or of the gap when one shape is above the other.
    float y = (std::max(a.yMin, b.yMin) + std::min(a.yMax, b.yMax)) * 0.5f;
    return {p.x, y, p.y};
}

std::optional<float> RaycastShape(const ColliderShape& s, const Ray& ray, Vec3& normal) {
    // A shape with non-finite values can't be hit. On a miss normal is left as it was, so read it
    // only when a distance is returned.
    if (!s.valid) return std::nullopt;
    return s.kind == ColliderShape::Kind::Box ? RaycastBox(s, ray, normal) : RaycastCircle(s, ray, normal);
}

}  // namespace engine
