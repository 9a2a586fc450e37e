/*
 * Merges mouse and touch into single answers by asking the mouse button first and looking at touch
 * 0 only when that says no.
 */
#include "game/play/InputMediator.h"

#include "engine/Input.h"

using engine::Input;
using engine::TouchPhase;

bool InputMediator::StartInput() {
    if (Input::GetMouseButtonDown(0)) return true;
    return Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began;
}

bool InputMediator::Holding() {
    if (Input::GetMouseButton(0)) return true;
    TouchPhase phase = Input::GetTouch(0).phase;
    return phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
}

bool InputMediator::Released() {
    if (Input::GetMouseButtonUp(0)) return true;
    return Input::GetTouch(0).phase == TouchPhase::Ended;
}

engine::Vec2 InputMediator::PointerPosition() {
    // Here touch comes before the mouse, so the position follows the finger while one is down.
    if (Input::TouchCount() > 0) return Input::GetTouch(0).position;
    return Input::MousePosition();
}
