#pragma once
#include <vector>

#include <string>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Particles;
class SceneObject;
}  // namespace engine
class PopItController;
class SceneValues;

// What the bubbles of a set of panels share: the "popIt" values and the pooled pop particles.
struct BubbleLook {
    const SceneValues& shared;
    engine::Ref<engine::Particles> popFX;
    float radius = 0.45f;
    float diameter = 0.85f;  // how far a bubble presses in
};

// The pop particles' template from the "popIt" values.
engine::Ref<engine::Particles> BuildPopFXTemplate(const SceneValues& shared);
// One bubble under holder at `at`: its trigger on "PopItBubble", the four looks, in the colour.
PopItController& BuildPopItBubble(engine::SceneObject& holder, engine::Vec3 at, const std::string& bubbleId,
                                  engine::Color colour, const BubbleLook& look);

// The pop-it panel templates of "popItTemplates" (the first is the generator's fallback): a 4 × 4
// bubble grid in the panel's colour, the four walking nodes, the panel trigger on "PopItPanel",
// the frame shown once it emerged and its emerge and flip clips.
std::vector<engine::Ref<engine::SceneObject>> BuildPopItTemplates(const SceneValues& play);
