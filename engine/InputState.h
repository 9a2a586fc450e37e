#pragma once
#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/Key.h"
#include "engine/Math.h"

namespace engine {

// Mouse buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
inline constexpr int MouseButtonCount = 5;

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger on the screen. Positions are screen pixels with the origin at the bottom-left corner
// and y growing upwards. A default touch (what an absent touch reads as) sits at (0, 0) in phase
// Canceled, so it is neither a press, a hold nor a release.
struct Touch {
    int fingerId = -1;
    Vec2 position;
    Vec2 deltaPosition;  // since the previous frame; zero in the frame the touch began
    TouchPhase phase = TouchPhase::Canceled;
};

// What the backend (or a test) reports for the coming frame: what is held, where the pointer is,
// which fingers are down. Input::BeginFrame publishes it and derives the edges from the frame
// before. Pointer: screen pixels, origin bottom-left, y up.
//
// Write it through the setters: they remember presses the next frame has not seen yet, so a key
// or button pressed and released between two frames still reads as one press (down in one frame,
// up in the next), and a touch that began and ended between two frames is seen as Began, then
// Ended.
struct InputState {
    std::bitset<KeyCount> keys;                     // held
    std::bitset<MouseButtonCount> mouseButtons;     // held
    Vec2 pointer;
    std::vector<Touch> touches;                     // in the order the fingers went down

    void SetKey(Key key, bool held);
    void SetMouseButton(int button, bool held);
    void SetPointer(Vec2 position) { pointer = position; }
    // A finger id already down is moved instead.
    void BeginTouch(int fingerId, Vec2 position);
    void MoveTouch(int fingerId, Vec2 position);
    void EndTouch(int fingerId);
    void CancelTouch(int fingerId);

    // Presses since the last published frame.
    std::bitset<KeyCount> keyPresses;
    std::bitset<MouseButtonCount> mousePresses;
    struct LateEnd {
        int fingerId;
        TouchPhase phase;
    };
    std::vector<LateEnd> lateEnds;  // ends of touches that began since the last published frame

    // Called after the state was published: presses are seen, ended touches go away, began and
    // moved ones become stationary, late ends apply.
    void Advance();

private:
    Touch* FindTouch(int fingerId);
    void FinishTouch(int fingerId, TouchPhase phase);
};

}  // namespace engine
