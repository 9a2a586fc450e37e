#pragma once
#include <string>

#include "engine/Ease.h"
#include "engine/Math.h"

namespace engine {
class ClipPlayer;
class Renderer;
class SceneObject;
}  // namespace engine
class SceneValues;

// Small builders the gameplay templates share.

// A renderer drawing mesh in colour, its bounds of the given size standing on the object's origin.
engine::Renderer& AddShape(engine::SceneObject& object, const std::string& mesh, engine::Color colour, engine::Vec3 size);
// A clip player from values {"clip", "duration"}.
engine::ClipPlayer& AddClip(engine::SceneObject& object, const SceneValues& clip, const char* fallbackClip,
                            float fallbackDuration);
// The ease named by the value, the fallback (logged) when missing or unknown.
engine::Ease EaseValue(const SceneValues& values, const char* key, engine::Ease fallback);
// The layer's number; the content's own names always exist once the world's layers are applied.
int LayerNamed(const char* name);
// The colour at full saturation (the bubbles' pop colour is their panel's, saturated).
engine::Color Saturated(engine::Color colour);
