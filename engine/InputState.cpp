/*
 * Collects input for the coming frame and keeps short taps from getting lost between frames.
 * Presses are recorded apart from the held state, and a touch that ends before its start was
 * published has its end parked in lateEnds. Advance, run once the state has been copied out,
 * clears the presses, drops finished touches and applies the parked ends.
 */
#include "engine/InputState.h"

#include <algorithm>

namespace engine {

void InputState::SetKey(Key key, bool held) {
    auto i = static_cast<size_t>(key);
    if (i == 0 || i >= KeyCount) return;
    // Recorded on the change from up to down, so repeated held reports add no new press.
    if (held && !keys[i]) keyPresses.set(i);
    keys[i] = held;
}

void InputState::SetMouseButton(int button, bool held) {
    if (button < 0 || button >= MouseButtonCount) return;
    auto i = static_cast<size_t>(button);
    if (held && !mouseButtons[i]) mousePresses.set(i);
    mouseButtons[i] = held;
}

Touch* InputState::FindTouch(int fingerId) {
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches.end() ? nullptr : &*it;
}

void InputState::BeginTouch(int fingerId, Vec2 position) {
    Touch* t = FindTouch(fingerId);
    // A finger that is already down is moved instead, so each id has at most one touch.
    if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
        MoveTouch(fingerId, position);
        return;
    }
    if (t) {
        // The old touch's end has not been seen; the new one replaces it.
        *t = Touch{fingerId, position, {}, TouchPhase::Began};
        std::erase_if(lateEnds, [&](const LateEnd& e) { return e.fingerId == fingerId; });
        return;
    }
    touches.push_back(Touch{fingerId, position, {}, TouchPhase::Began});
}

void InputState::MoveTouch(int fingerId, Vec2 position) {
    Touch* t = FindTouch(fingerId);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
    // Began is kept even if the finger moves, so the coming frame still shows the start.
    if (t->phase != TouchPhase::Began && !(position == t->position)) t->phase = TouchPhase::Moved;
    t->position = position;
}

void InputState::FinishTouch(int fingerId, TouchPhase phase) {
    Touch* t = FindTouch(fingerId);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
    if (t->phase == TouchPhase::Began) {
        // Not seen yet: the coming frame shows it began, the one after that it ended.
        std::erase_if(lateEnds, [&](const LateEnd& e) { return e.fingerId == fingerId; });
        lateEnds.push_back({fingerId, phase});
        return;
    }
    t->phase = phase;
}

void InputState::EndTouch(int fingerId) { FinishTouch(fingerId, TouchPhase::Ended); }
void InputState::CancelTouch(int fingerId) { FinishTouch(fingerId, TouchPhase::Canceled); }

void InputState::Advance() {
    keyPresses.reset();
    mousePresses.reset();
    // Finished touches go first, before the loop below would turn them back into Stationary.
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Applied after the reset to Stationary, which would otherwise overwrite it. A quick tap thus
    // reads Began in one frame, Ended in the next, and is removed by the following Advance.
    for (const LateEnd& e : lateEnds)
        if (Touch* t = FindTouch(e.fingerId)) t->phase = e.phase;
    lateEnds.clear();
}

}  // namespace engine
