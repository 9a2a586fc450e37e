/*
 * Turns the active joystick's two axes into a ground direction; no joystick gives zero.
 */
#include "game/play/PlayerInput.h"

#include "engine/Joystick.h"

engine::Vec3 PlayerInput::GetInput() {
    const engine::Joystick* joystick = engine::Joystick::Active();
    if (!joystick) return {};
    engine::Vec2 direction = joystick->Direction();
    return {direction.x, 0, direction.y};
}
