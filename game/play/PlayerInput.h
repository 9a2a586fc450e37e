#pragma once
#include "engine/Component.h"
#include "game/play/IInputHandler.h"

// The player's input: the on-screen joystick's direction, (x, 0, y).
class PlayerInput : public engine::Component, public IInputHandler {
public:
    ENGINE_COMPONENT(PlayerInput)

    engine::Vec3 GetInput() override;
};
