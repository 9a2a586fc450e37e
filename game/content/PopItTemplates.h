#pragma once
#include <vector>

#include "engine/Object.h"

namespace engine {
class SceneObject;
}
class SceneValues;

// The pop-it panel templates of "popItTemplates" (the first is the generator's fallback): a 4 × 4
// bubble grid in the panel's colour, the four walking nodes, the panel trigger on "PopItPanel",
// the frame shown once it emerged and its emerge and flip clips.
std::vector<engine::Ref<engine::SceneObject>> BuildPopItTemplates(const SceneValues& play);
