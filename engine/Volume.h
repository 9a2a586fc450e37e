#pragma once
#include "engine/Component.h"

namespace engine {

// A post-processing volume stand-in: only its weight, 0 (no effect) to 1 (full), which tweens
// blend in and out. The window may tint the view by it.
class Volume : public Component {
public:
    ENGINE_COMPONENT(Volume)
    float weight = 0;
};

}  // namespace engine
