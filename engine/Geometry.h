/*
 * Answers simple spatial queries: where a ray meets a plane or an axis-aligned box, and whether
 * boxes hold points or overlap. Bounds keeps a center and half size, and its tests rebuild the
 * corners through Min and Max. Both ray queries return a distance that Ray::GetPoint turns into a
 * position, or none on a miss.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;  // signed: dot(normal, p) + distance == 0 on the plane
    Plane() = default;
    // normal must stay declared before distance, because distance is computed from the already
    // normalized member. With n (0, 2, 0) and point (0, 3, 0), normal becomes (0, 1, 0) and
    // distance -3.
    Plane(Vec3 n, Vec3 point) : normal(n.Normalized()), distance(-Vec3::Dot(normal, point)) {}
    float GetDistanceToPoint(Vec3 p) const { return Vec3::Dot(normal, p) + distance; }
    // Distance along the ray to the plane, if the ray meets it in front of its origin.
    std::optional<float> Raycast(const Ray& r) const {
        float d = Vec3::Dot(r.direction, normal);
        // A ray nearly parallel to the plane counts as a miss, which also avoids dividing by
        // almost zero.
        if (std::fabs(d) < 1e-7f) return std::nullopt;
        float t = -(Vec3::Dot(r.origin, normal) + distance) / d;
        if (t < 0) return std::nullopt;
        return t;
    }
};

// Axis-aligned box.
struct Bounds {
    Vec3 center;
    Vec3 extents;  // half size
    Bounds() = default;
    Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
    Vec3 Size() const { return extents * 2.0f; }
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    bool Contains(Vec3 p) const {
        Vec3 a = Min(), b = Max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    bool Intersects(const Bounds& o) const {
        Vec3 a = Min(), b = Max(), c = o.Min(), d = o.Max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    void Encapsulate(Vec3 p) {
        Vec3 a = Min(), b = Max();
        a = {std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)};
        b = {std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)};
        center = (a + b) * 0.5f;
        extents = (b - a) * 0.5f;
    }
    // Slab test; distance along the ray to the box, if hit.
    std::optional<float> IntersectRay(const Ray& r) const {
        // Starting at 0 cuts off what lies behind the origin, so a ray starting inside the box
        // returns 0.
        float tmin = 0, tmax = 1e30f;
        const float o[3] = {r.origin.x, r.origin.y, r.origin.z};
        const float d[3] = {r.direction.x, r.direction.y, r.direction.z};
        const Vec3 mn = Min(), mx = Max();
        const float lo[3] = {mn.x, mn.y, mn.z};
        const float hi[3] = {mx.x, mx.y, mx.z};
        for (int i = 0; i < 3; ++i) {
            // Parallel to this slab: the origin must already lie between its faces, else no
            // distance can bring the ray in.
            if (std::fabs(d[i]) < 1e-9f) {
                if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
                continue;
            }
            float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            // The ray has left one slab before entering another.
            if (tmin > tmax) return std::nullopt;
        }
        return tmin;
    }
};

}  // namespace engine
