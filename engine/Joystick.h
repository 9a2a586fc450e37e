#pragma once
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {

class RectTransform;

// An on-screen stick. Its object's RectTransform is the base; a press inside the base starts a
// drag, and Direction() is the pointer's offset from the base's centre divided by half the base's
// size, shortened to length 1 past the rim. Dragged past the rim, the base follows the finger;
// on release the direction is zero and the base goes back to where it rested. The optional knob
// is placed at the pointer inside the base.
// The window's keyboard, scripts and tests may override the direction; a pointer drag does not
// change an override, ClearOverride() returns to the pointer.
class Joystick : public Component {
public:
    ENGINE_COMPONENT(Joystick)
    Joystick() = default;

    Ref<RectTransform> knob;
    bool baseFollowsPointer = true;

    // The latest enabled joystick, null when none: what the player steers with.
    static Joystick* Active();

    Vec2 Direction() const;
    bool IsDragging() const { return _dragging; }
    void OverrideDirection(Vec2 direction);  // clamped to length 1
    void ClearOverride();
    bool IsOverridden() const { return _override->has_value(); }

    // Pointer handling (UI::ProcessPointer, tests). PointerDown is refused outside the base.
    bool PointerDown(Vec2 screen);
    void PointerDrag(Vec2 screen);
    void PointerUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RectTransform* Base() const;
    void PlaceKnob();

    Vec2 _direction;
    Transient<std::optional<Vec2>> _override;
    Transient<bool> _dragging = false;
    Vec2 _restPosition;  // the base's screen position when the drag began
};

}  // namespace engine
