/*
 * Turns control points into a polyline along a smooth curve and finds points on it by travelled
 * length. The constructor samples once through Sample and Evaluate and stores the running length
 * per sample; PointAt then only searches and interpolates.
 */
#include "engine/CatmullRom.h"

#include <algorithm>

namespace engine {

CatmullRom::CatmullRom(std::vector<Vec3> points, int samplesPerSegment)
    : _samples(Sample(points, samplesPerSegment)) {
    _distances.reserve(_samples.size());
    for (size_t i = 0; i < _samples.size(); ++i) {
        if (i > 0) _length += Vec3::Distance(_samples[i - 1], _samples[i]);
        _distances.push_back(_length);
    }
}

Vec3 CatmullRom::PointAt(float fraction) const {
    if (_samples.empty()) return {};
    // The negated comparison also sends a NaN fraction to the first point.
    if (_samples.size() == 1 || _length <= 0.0f || !(fraction > 0.0f)) return _samples.front();
    if (fraction >= 1.0f) return _samples.back();
    const float target = fraction * _length;
    // Finds the first sample at or beyond the target. With distances 0, 2, 6 and fraction 0.5 the
    // target is 3, so i is 2 and t is (3 - 2) / 4 = 0.25.
    auto it = std::lower_bound(_distances.begin(), _distances.end(), target);
    size_t i = static_cast<size_t>(it - _distances.begin());
    if (i == 0) return _samples.front();
    const float span = _distances[i] - _distances[i - 1];
    const float t = span > 0.0f ? (target - _distances[i - 1]) / span : 0.0f;
    return Vec3::Lerp(_samples[i - 1], _samples[i], t);
}

Vec3 CatmullRom::Evaluate(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    // At s = 0 this reduces to p1 and at s = 1 to p2, so neighbouring segments meet exactly at the
    // control points.
    return (p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) *
           0.5f;
}

std::vector<Vec3> CatmullRom::Sample(const std::vector<Vec3>& points, int samplesPerSegment) {
    if (points.size() < 2) return points;
    const int perSegment = std::max(1, samplesPerSegment);
    const size_t n = points.size();
    auto at = [&](size_t i, int offset) -> Vec3 {
        // Mirror the neighbours beyond the ends.
        if (offset < 0 && i == 0) return points[0] * 2.0f - points[1];
        if (offset > 0 && i + static_cast<size_t>(offset) >= n) return points[n - 1] * 2.0f - points[n - 2];
        return points[static_cast<size_t>(static_cast<long>(i) + offset)];
    };
    std::vector<Vec3> out;
    out.reserve((n - 1) * static_cast<size_t>(perSegment) + 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec3 p0 = at(i, -1), p1 = points[i], p2 = points[i + 1], p3 = at(i + 1, 1);
        // k stops short of s = 1, which is the next segment's first point; only the very last
        // point is added by hand. Three points at 10 samples give 21.
        for (int k = 0; k < perSegment; ++k)
            out.push_back(Evaluate(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(perSegment)));
    }
    out.push_back(points.back());
    return out;
}

}  // namespace engine
