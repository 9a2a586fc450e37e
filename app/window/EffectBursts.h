#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/window/ShapeBatch.h"
#include "app/window/ViewStyle.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Particles;
class Scenes;
}  // namespace engine

// The particle effects that play (a bubble popping, land bought), drawn as the style's bursts at
// their objects: read from the game's particle components (where, what colour, how far into their
// play), which they never change. Effects the style does not name are not drawn.
class EffectBursts {
public:
    void Collect(const engine::Scenes& scenes, const ViewStyle& style, ShapeBatch& batch);
    // One burst `age` seconds into an effect lasting `duration`; `seed` picks its pieces' ways.
    static void Add(const ViewStyle::EffectLook& look, engine::Vec3 at, engine::Color color, float age, float duration,
                    uint32_t seed, ShapeBatch& batch);

private:
    // Every particle component, pooled (inactive) ones included: looking through the whole scene
    // each frame would cost more than drawing. Looked for again when the scene gains or loses
    // objects, and now and then.
    std::vector<engine::Ref<engine::Particles>> _known;
    size_t _objectCount = static_cast<size_t>(-1);
    int _framesSinceSearch = 0;
};
