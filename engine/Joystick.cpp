/*
 * Turns pointer presses inside a rectangle into a direction of length at most 1, and tracks
 * enabled sticks in one shared list whose last entry is the active one. PointerDown starts the
 * drag and runs the first PointerDrag, which sets the direction and places the knob; PointerUp
 * zeroes it and puts things back. An override, while set, hides the dragged direction without
 * stopping the drag.
 */
#include "engine/Joystick.h"

#include <algorithm>
#include <vector>

#include "engine/RectTransform.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {
// Enabled joysticks, latest last. Every enabled one is disabled before it goes away, so no
// entry outlives its component.
std::vector<Joystick*>& EnabledJoysticks() {
    static std::vector<Joystick*> list;
    return list;
}

Vec2 ClampLength(Vec2 v) {
    float len = v.Length();
    return len > 1.0f ? v / len : v;
}
}  // namespace


Joystick* Joystick::Active() { return EnabledJoysticks().empty() ? nullptr : EnabledJoysticks().back(); }

void Joystick::OnEnable() {
    auto& list = EnabledJoysticks();
    // Removing first keeps one entry per stick and moves a re-enabled one to the end, making it
    // the active one.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

void Joystick::OnDisable() {
    auto& list = EnabledJoysticks();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Ends a drag in progress, so the base does not stay displaced while disabled.
    PointerUp();
}

RectTransform* Joystick::Base() const { return GetComponent<RectTransform>(); }

Vec2 Joystick::Direction() const { return _override->value_or(_direction); }

void Joystick::OverrideDirection(Vec2 direction) { _override = ClampLength(direction); }
void Joystick::ClearOverride() { _override->reset(); }

bool Joystick::PointerDown(Vec2 screen) {
    RectTransform* base = Base();
    if (!base || _dragging || !base->ScreenRect().Contains(screen)) return false;
    _dragging = true;
    // Saved before PointerDrag, which can already move the base: a press in a corner of the
    // rectangle lies beyond the rim.
    _restPosition = base->ScreenPosition();
    PointerDrag(screen);
    return true;
}

void Joystick::PointerDrag(Vec2 screen) {
    RectTransform* base = Base();
    if (!_dragging || !base) return;
    Rect r = base->ScreenRect();
    Vec2 half = r.size * 0.5f;
    if (half.x <= 0 || half.y <= 0) {
        _direction = {};
        return;
    }
    Vec2 offset = screen - r.Center();
    Vec2 d{offset.x / half.x, offset.y / half.y};
    if (d.Length() > 1.0f) {
        d = d.Normalized();
        if (baseFollowsPointer) {
            // Put the pointer back on the rim by moving the base after it.
            Vec2 rimPoint{d.x * half.x, d.y * half.y};
            // With half a width of 50 and the pointer 80 to the right, the rim point is at 50 and
            // the base moves 30.
            Vec2 shift = offset - rimPoint;
            base->SetScreenPosition(base->ScreenPosition() + shift);
        }
    }
    _direction = d;
    PlaceKnob();
}

void Joystick::PointerUp() {
    bool wasDragging = _dragging;
    _dragging = false;
    _direction = {};
    // Without a drag _restPosition is not current, so the base must not be moved to it.
    if (!wasDragging) return;
    if (RectTransform* base = Base(); base && baseFollowsPointer) base->SetScreenPosition(_restPosition);
    PlaceKnob();
}

void Joystick::PlaceKnob() {
    RectTransform* k = knob.Get();
    RectTransform* base = Base();
    if (!k || !base) return;
    // Read afresh, because PointerDrag may just have moved the base.
    Rect r = base->ScreenRect();
    Vec2 half = r.size * 0.5f;
    k->SetScreenPosition(r.Center() + Vec2{_direction.x * half.x, _direction.y * half.y});
}

}  // namespace engine
