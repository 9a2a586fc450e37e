#pragma once
#include "engine/Math.h"

// Where a character wants to walk: a direction on the ground plane (y always 0), at most length 1.
// The joystick for the player (PlayerInput), path following for a helper (NPCInput).
class IInputHandler {
public:
    virtual ~IInputHandler() = default;
    virtual engine::Vec3 GetInput() = 0;
};
