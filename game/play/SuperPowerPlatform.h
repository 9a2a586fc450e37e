#pragma once
#include "engine/Component.h"

// Marks a superpower shrine's platform; it has no behaviour of its own.
class SuperPowerPlatform : public engine::Component {
public:
    ENGINE_COMPONENT(SuperPowerPlatform)
};
