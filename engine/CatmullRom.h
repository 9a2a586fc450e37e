#pragma once
#include <vector>

#include "engine/Math.h"

namespace engine {

// A smooth path through points (uniform Catmull-Rom), sampled into a polyline. The ends get
// mirrored control points, so the path leaves the first point towards the second and arrives
// at the last from the one before.
class CatmullRom {
public:
    static constexpr int DefaultSamplesPerSegment = 10;

    explicit CatmullRom(std::vector<Vec3> points, int samplesPerSegment = DefaultSamplesPerSegment);

    // The polyline: samplesPerSegment points per segment, then the last point.
    const std::vector<Vec3>& Samples() const { return _samples; }
    float Length() const { return _length; }
    // The point at a fraction of the path's length, 0 = first point, 1 = last.
    Vec3 PointAt(float fraction) const;

    // The point at s in [0, 1] of the segment from p1 to p2, with neighbours p0 and p3.
    static Vec3 Evaluate(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float s);
    static std::vector<Vec3> Sample(const std::vector<Vec3>& points, int samplesPerSegment = DefaultSamplesPerSegment);

private:
    std::vector<Vec3> _samples;
    std::vector<float> _distances;  // along the polyline, per sample
    float _length = 0;
};

}  // namespace engine
