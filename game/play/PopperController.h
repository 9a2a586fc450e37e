#pragma once
#include "engine/Component.h"

// Marks a character's pop tool: bubbles react only to colliders on an object carrying it.
class PopperController : public engine::Component {
public:
    ENGINE_COMPONENT(PopperController)
};
