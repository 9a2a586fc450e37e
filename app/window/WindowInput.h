#pragma once
#include <map>
#include <set>

#include <SDL.h>

#include "engine/Key.h"
#include "engine/Math.h"

// Turns the window's keyboard, mouse, touch screen and game controllers into the engine's input:
// keys, the pointer and its buttons (which also read as touch 0), fingers, and the joystick
// direction from WASD, the arrow keys or a controller's left stick. A press the on-screen joystick
// must not take (JoystickGuard) is kept from the UI, with its release.
class WindowInput {
public:
    WindowInput();
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // windowSize: in the units SDL reports the mouse in; pixelSize: the engine's screen in pixels.
    void Handle(const SDL_Event& event, engine::Vec2 windowSize, engine::Vec2 pixelSize);
    // Keys stay held otherwise when the window loses the focus.
    void ReleaseAll();
    // Before each frame: steers the active joystick while a direction is held, and hands it back after.
    void ApplyDirection();
    engine::Vec2 Direction() const;
    // A person pressed or let go of the mouse or a finger since BeginEvents.
    void BeginEvents() { _personPressed = false; }
    bool PersonPressed() const { return _personPressed; }

private:
    engine::Vec2 ToScreen(float x, float y, engine::Vec2 windowSize, engine::Vec2 pixelSize) const;

    std::set<engine::Key> _held;
    std::map<SDL_JoystickID, SDL_GameController*> _controllers;
    engine::Vec2 _stick;
    std::map<SDL_FingerID, int> _fingers;  // SDL's finger ids to small engine ids
    bool _steering = false;
    bool _mouseHeldBack = false;  // the left button went down where the joystick must not take it
    bool _personPressed = false;
};
