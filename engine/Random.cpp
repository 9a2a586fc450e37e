/*
 * Turns raw 64-bit draws of one seeded generator into floats, ranges, points and ids. Draws
 * advance a shared state, so for a given seed the order and number of calls decide what comes out.
 */
#include "engine/Random.h"

#include <cmath>

#include "engine/Engine.h"

namespace engine {

Random& Random::Current() { return Engine::Current().GetRandom(); }

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    uint32_t bits = static_cast<uint32_t>(_gen() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range makes no draw, so the sequence stays where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the span from INT_MIN to INT_MAX does not fit in an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(_gen() % span));
}

float Random::Range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * Value(); }

Vec2 Random::InsideUnitCircle() {
    float angle = Value() * 2.0f * Pi;
    // The root spreads points evenly by area: a draw of 0.25 gives radius 0.5, which encloses a
    // quarter of the disc.
    float r = std::sqrt(Value());
    return {std::cos(angle) * r, std::sin(angle) * r};
}

Vec3 Random::InsideUnitSphere() {
    // Points of the cube outside the ball are drawn again, so the number of draws varies.
    for (;;) {
        Vec3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrLength() <= 1.0f) return v;
    }
}

std::string Random::Guid() {
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i) {
        int v = static_cast<int>(_gen() & 15);
        if (i == 12) v = 4;
        if (i == 16) v = 8 | (v & 3);
        if (i == 8 || i == 12 || i == 16 || i == 20) s += '-';
        s += hex[v];
    }
    return s;
}

}  // namespace engine
