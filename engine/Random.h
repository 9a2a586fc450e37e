#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "engine/Math.h"

namespace engine {

// The engine's one seeded generator: every random choice of the game goes through it, so a seed
// replays a run exactly.
class Random {
public:
    explicit Random(uint64_t seed = 1) : _gen(seed) {}
    void Seed(uint64_t seed) { _gen.seed(seed); }

    float Value();                        // [0, 1], both ends included
    int Range(int minInclusive, int maxExclusive);  // min when the range is empty
    float Range(float minInclusive, float maxInclusive);
    Vec2 InsideUnitCircle();
    Vec3 InsideUnitSphere();
    std::string Guid();                   // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx"
    uint32_t NextUInt() { return static_cast<uint32_t>(_gen()); }

    static Random& Current();

private:
    std::mt19937_64 _gen;
};

}  // namespace engine
