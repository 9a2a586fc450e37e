/*
 * Small helpers that add a component to a given object, or look up a value, for the template
 * builders.
 */
#include "game/content/PlayContentParts.h"

#include <algorithm>
#include <cmath>

#include "engine/ClipPlayer.h"
#include "engine/Layers.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "game/content/SceneValues.h"
#include "game/content/UiElements.h"

// The mesh name doubles as the material name, and size sets only the bounds, not the object's
// scale. Callers change either through the returned renderer.
engine::Renderer& AddShape(engine::SceneObject& object, const std::string& mesh, engine::Color colour, engine::Vec3 size) {
    auto& renderer = object.AddComponent<engine::Renderer>();
    renderer.meshId = mesh;
    renderer.materialId = mesh;
    renderer.color = colour;
    renderer.localBounds = engine::Bounds({0, size.y * 0.5f, 0}, size);
    return renderer;
}

engine::ClipPlayer& AddClip(engine::SceneObject& object, const SceneValues& clip, const char* fallbackClip,
                            float fallbackDuration) {
    auto& player = object.AddComponent<engine::ClipPlayer>(clip.Float("duration", fallbackDuration));
    player.clip = clip.Text("clip", fallbackClip);
    return player;
}

engine::Ease EaseValue(const SceneValues& values, const char* key, engine::Ease fallback) {
    return UiEase(values, key, fallback);
}

// A negative answer for an unknown name becomes layer 0, so the result can go straight to
// SetLayer.
int LayerNamed(const char* name) { return std::max(0, engine::Layers::Current().NameToLayer(name)); }

engine::Color Saturated(engine::Color c) {
    const float max = std::max({c.r, c.g, c.b});
    const float min = std::min({c.r, c.g, c.b});
    // Black and greys have no hue to strengthen, and max - min would divide by zero.
    if (max <= 0 || max == min) return c;
    // Same hue and value, saturation 1: the smallest channel drops to 0.
    auto channel = [&](float v) { return (v - min) / (max - min) * max; };
    // For example (1, 0.6, 0.2) becomes (1, 0.5, 0); alpha is kept.
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}
