#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Math.h"

// Scalar and vector helpers in the form game code expects them. Everything stays in 32-bit
// floats: results that depend on float rounding (conversion values, coordinates) must match.
namespace engine {

inline constexpr float Infinity = std::numeric_limits<float>::infinity();

constexpr float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
constexpr int32_t Clamp(int32_t value, int32_t min, int32_t max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }

inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Saturating float → int: NaN gives 0, values outside the int range give its ends.
inline int32_t SaturateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Nearest integer, halves to the even neighbour (0.5 → 0, 1.5 → 2, 2.5 → 2).
inline int32_t RoundToInt(float value) { return SaturateToInt(std::nearbyint(value)); }
inline float Round(float value) { return std::nearbyint(value); }
inline int32_t FloorToInt(float value) { return SaturateToInt(std::floor(value)); }
inline int32_t CeilToInt(float value) { return SaturateToInt(std::ceil(value)); }

// Wraps t into [0, length).
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Bounces t between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Equal within a relative millionth (or a few denormal steps near zero).
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
}

inline float Atan2Deg(float y, float x) { return std::atan2(y, x) * Rad2Deg; }

// Critically damped approach to `target`: `velocity` carries the state between calls, the
// speed never exceeds maxSpeed and the result never passes the target. A zero time step
// changes nothing.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((goal - current > 0.0f) == (output > goal)) {
        output = goal;
        velocity = (output - goal) / deltaTime;
    }
    return output;
}

inline Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 goal = target;
    Vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrLength = change.SqrLength();
    if (sqrLength > maxChange * maxChange) change = change / std::sqrt(sqrLength) * maxChange;
    target = current - change;
    const Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vec3 output = target + (change + temp) * decay;
    if (Vec3::Dot(goal - current, output - goal) > 0.0f) {
        output = goal;
        velocity = (output - goal) / deltaTime;
    }
    return output;
}

// Unsigned angle in degrees between two directions; 0 when either is (nearly) zero.
inline float Angle(Vec3 from, Vec3 to) {
    const float denominator = std::sqrt(from.SqrLength() * to.SqrLength());
    if (denominator < 1e-15f) return 0.0f;
    return std::acos(Clamp(Vec3::Dot(from, to) / denominator, -1.0f, 1.0f)) * Rad2Deg;
}

// Angle from `from` to `to`, positive when the turn is clockwise looking along `axis`
// (left-handed, +y up): a turn from forward (+z) to right (+x) about up is +90.
inline float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    const float angle = Angle(from, to);
    return Vec3::Dot(axis, Vec3::Cross(from, to)) < 0.0f ? -angle : angle;
}

// Turns `current` towards `target` by at most maxRadians and changes its length towards the
// target's by at most maxLengthDelta. Opposite directions turn about an arbitrary perpendicular.
inline Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxLengthDelta) {
    const float currentLength = current.Length();
    const float targetLength = target.Length();
    if (currentLength < 1e-6f || targetLength < 1e-6f) return Vec3::MoveTowards(current, target, maxLengthDelta);
    const Vec3 from = current / currentLength;
    const Vec3 to = target / targetLength;
    const float length = MoveTowards(currentLength, targetLength, maxLengthDelta);
    const float angle = std::acos(Clamp(Vec3::Dot(from, to), -1.0f, 1.0f));
    if (angle <= maxRadians || angle < 1e-6f) return to * length;
    Vec3 axis = Vec3::Cross(from, to);
    if (axis.SqrLength() < 1e-12f) {
        axis = Vec3::Cross(from, Vec3::Up());
        if (axis.SqrLength() < 1e-12f) axis = Vec3::Cross(from, Vec3::Right());
    }
    return Quat::AngleAxis(maxRadians * Rad2Deg, axis) * from * length;
}

}  // namespace engine
