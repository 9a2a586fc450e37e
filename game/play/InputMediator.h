#pragma once
#include "engine/Math.h"

// Mouse button 0 and the first touch reduced to the three questions the minigames ask.
class InputMediator {
public:
    // Mouse button 0 went down this frame, or touch 0 began.
    static bool StartInput();
    // Mouse button 0 is held, or touch 0 moved or stays.
    static bool Holding();
    // Mouse button 0 went up this frame, or touch 0 ended (a cancelled touch does not count).
    static bool Released();
    // Where the pointer is: touch 0 while a finger is down, else the mouse (screen pixels).
    static engine::Vec2 PointerPosition();
};
