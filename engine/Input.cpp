/*
 * Publishes input once per frame and answers queries about it. Setters write into _pending;
 * BeginFrame copies that into _frame, derives the down and up edges from the frame before, and
 * readers see the result until the next BeginFrame. The static functions reach the shared state
 * through the current engine's Input.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Input& Input::Current() { return Engine::Current().GetInput(); }

void Input::BeginFrame() {
    InputState previous = std::move(_frame);
    _frame = _pending;
    // A key pressed and released between two frames is no longer in keys, but its press was
    // recorded. Merging it in shows the key held for this frame, so it reads down now and up in
    // the next.
    _frame.keys |= _pending.keyPresses;
    _frame.mouseButtons |= _pending.mousePresses;
    _frame.keyPresses.reset();
    _frame.mousePresses.reset();
    _frame.lateEnds.clear();
    // Advance must follow the copy: it clears the presses and ages the touches that _frame has
    // just taken.
    _pending.Advance();

    // Down means held now but not in the previous frame; up is the reverse. A key held across both
    // gives neither.
    _keysDown = _frame.keys & ~previous.keys;
    _keysUp = previous.keys & ~_frame.keys;
    _mouseDown = _frame.mouseButtons & ~previous.mouseButtons;
    _mouseUp = previous.mouseButtons & ~_frame.mouseButtons;

    for (Touch& t : _frame.touches) {
        auto before = std::find_if(previous.touches.begin(), previous.touches.end(),
                                   [&](const Touch& p) { return p.fingerId == t.fingerId; });
        // The delta is measured between published frames, however many moves came in between. A
        // touch with no earlier position gets zero.
        t.deltaPosition = t.phase == TouchPhase::Began || before == previous.touches.end()
                              ? Vec2{}
                              : t.position - before->position;
    }
    // This needs the mouse edges computed above, and real touches take precedence.
    if (_mouseSimulatesTouch && _frame.touches.empty()) SimulateTouch(previous);
}

void Input::SimulateTouch(const InputState& previous) {
    bool held = _frame.mouseButtons[0];
    // The release frame still passes, so that the touch can report Ended before it disappears.
    if (!held && !_mouseUp[0]) return;
    Touch t;
    t.fingerId = 0;
    t.position = _frame.pointer;
    if (_mouseDown[0]) {
        t.phase = TouchPhase::Began;
    } else {
        t.deltaPosition = _frame.pointer - previous.pointer;
        if (!held) t.phase = TouchPhase::Ended;
        else t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    _frame.touches.push_back(t);
}

bool Input::Bit(const std::bitset<KeyCount>& bits, Key key) {
    auto i = static_cast<size_t>(key);
    // Indexing a bitset out of range is undefined, so an unknown key reads as not held.
    return i < KeyCount && bits[i];
}
bool Input::Bit(const std::bitset<MouseButtonCount>& bits, int button) {
    return button >= 0 && button < MouseButtonCount && bits[static_cast<size_t>(button)];
}

bool Input::GetKey(Key key) { return Bit(Current()._frame.keys, key); }
bool Input::GetKeyDown(Key key) { return Bit(Current()._keysDown, key); }
bool Input::GetKeyUp(Key key) { return Bit(Current()._keysUp, key); }
bool Input::GetMouseButton(int button) { return Bit(Current()._frame.mouseButtons, button); }
bool Input::GetMouseButtonDown(int button) { return Bit(Current()._mouseDown, button); }
bool Input::GetMouseButtonUp(int button) { return Bit(Current()._mouseUp, button); }
Vec2 Input::MousePosition() { return Current()._frame.pointer; }
int Input::TouchCount() { return static_cast<int>(Current()._frame.touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = Current()._frame.touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) return Touch{};
    return touches[static_cast<size_t>(index)];
}

void Input::SetMouseSimulatesTouch(bool on) { Current()._mouseSimulatesTouch = on; }
bool Input::MouseSimulatesTouch() { return Current()._mouseSimulatesTouch; }

void Input::SetKey(Key key, bool held) { Current()._pending.SetKey(key, held); }
void Input::SetMouseButton(int button, bool held) { Current()._pending.SetMouseButton(button, held); }
void Input::SetPointer(Vec2 position) { Current()._pending.SetPointer(position); }
void Input::BeginTouch(int fingerId, Vec2 position) { Current()._pending.BeginTouch(fingerId, position); }
void Input::MoveTouch(int fingerId, Vec2 position) { Current()._pending.MoveTouch(fingerId, position); }
void Input::EndTouch(int fingerId) { Current()._pending.EndTouch(fingerId); }
void Input::CancelTouch(int fingerId) { Current()._pending.CancelTouch(fingerId); }

}  // namespace engine
