/*
 * Translates SDL events into engine input calls and remembers what is still open. Handle takes one
 * event at a time: keys, mouse buttons and fingers go on to engine::Input, while stick motion is
 * just stored. The held keys and the stored stick meet in Direction, whose result ApplyDirection
 * gives the active joystick as an override. ReleaseAll ends open presses and touches and centres
 * the stick.
 */
#include "app/window/WindowInput.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/window/JoystickGuard.h"
#include "engine/Input.h"
#include "engine/Joystick.h"

namespace {

using engine::Key;

// Scancodes name a key's place, not its letter, so WASD keeps its shape on other layouts. The
// range checks rely on Key listing letters, digits 1 to 9 and F1 to F12 in unbroken runs in SDL's
// order: C is two after A in both. Other keys give nullopt, which Handle ignores.
std::optional<Key> KeyOf(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        // SDL places 0 after 9, outside the digit range above.
        case SDL_SCANCODE_0: return Key::Digit0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Enter;
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_GRAVE: return Key::Backquote;
        default: return std::nullopt;
    }
}

// SDL numbers mouse buttons 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
std::optional<int> ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return std::nullopt;
    }
}

// A resting stick is never quite centred.
constexpr float StickDeadZone = 0.2f;

// Full left, -32768, lands slightly below -1, hence the clamp. The dead zone works per axis and
// the rest is not rescaled: 6000 gives 0.18 and becomes 0, while 8000 stays 0.24.
float StickAxis(Sint16 value) {
    float v = static_cast<float>(value) / 32767.0f;
    return std::fabs(v) < StickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

WindowInput::WindowInput() { engine::Input::SetMouseSimulatesTouch(true); }

// Closing controllers needs SDL still running, so this object must go before SDL_Quit.
WindowInput::~WindowInput() {
    for (auto& [id, controller] : _controllers) SDL_GameControllerClose(controller);
}

// Scales window units to pixels, then flips y: in an 800x600 window with 1600x1200 pixels, (100,
// 50) becomes (200, 1100). A zero window size falls back to a scale of 1 instead of dividing by
// zero.
engine::Vec2 WindowInput::ToScreen(float x, float y, engine::Vec2 windowSize, engine::Vec2 pixelSize) const {
    float sx = windowSize.x > 0 ? pixelSize.x / windowSize.x : 1;
    float sy = windowSize.y > 0 ? pixelSize.y / windowSize.y : 1;
    return {x * sx, pixelSize.y - y * sy};  // the engine's origin is the bottom-left corner
}

void WindowInput::Handle(const SDL_Event& e, engine::Vec2 windowSize, engine::Vec2 pixelSize) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat changes no state, so it never reaches the engine.
            if (e.key.repeat) break;
            auto key = KeyOf(e.key.keysym.scancode);
            if (!key) break;
            bool down = e.type == SDL_KEYDOWN;
            engine::Input::SetKey(*key, down);
            if (down) _held.insert(*key);
            else _held.erase(*key);
            break;
        }
        case SDL_MOUSEMOTION:
            // SDL can also report touches as mouse events under this id; the finger cases handle
            // those, so passing them on would count a touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            engine::Input::SetPointer(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                                               windowSize, pixelSize));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            auto button = ButtonOf(e.button.button);
            if (!button) break;
            engine::Vec2 p =
                ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowSize, pixelSize);
            // The pointer moves before the button changes, so the engine has the position of the
            // press first. It moves for a held-back press too.
            engine::Input::SetPointer(p);
            _personPressed = true;
            // The left button is touch 0: a press the joystick must not take is kept from the UI,
            // and so is its release.
            if (*button == 0) {
                if (e.type == SDL_MOUSEBUTTONDOWN) _mouseHeldBack = !JoystickGuard::AcceptsPress(p);
                if (_mouseHeldBack) {
                    if (e.type == SDL_MOUSEBUTTONUP) _mouseHeldBack = false;
                    break;
                }
            }
            engine::Input::SetMouseButton(*button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions run 0..1 over the window.
            engine::Vec2 p{e.tfinger.x * pixelSize.x, pixelSize.y - e.tfinger.y * pixelSize.y};
            if (e.type != SDL_FINGERMOTION) _personPressed = true;
            if (e.type == SDL_FINGERDOWN) {
                // A finger the joystick must not take is not followed at all.
                if (!JoystickGuard::AcceptsPress(p)) break;
                // Picks the lowest id not in use: with 0 and 2 taken, the new finger gets 1. Ids
                // become free again when a finger lifts.
                int id = 0;
                while (true) {
                    bool taken = false;
                    for (auto& [sdlId, engineId] : _fingers) taken = taken || engineId == id;
                    if (!taken) break;
                    ++id;
                }
                _fingers[e.tfinger.fingerId] = id;
                engine::Input::BeginTouch(id, p);
                break;
            }
            auto it = _fingers.find(e.tfinger.fingerId);
            // The finger was refused at its press, or ReleaseAll has already ended its touch.
            if (it == _fingers.end()) break;
            if (e.type == SDL_FINGERMOTION) {
                engine::Input::MoveTouch(it->second, p);
            } else {
                engine::Input::EndTouch(it->second);
                _fingers.erase(it);
            }
            break;
        }
        // Here cdevice.which is a device index, but on removal it is an instance id. The map is
        // keyed by instance id so that the removal finds its controller.
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                _controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = _controllers.find(e.cdevice.which); it != _controllers.end()) {
                SDL_GameControllerClose(it->second);
                _controllers.erase(it);
                // An unplugged controller may send no centring motion, and a tilted stick would go
                // on steering.
                _stick = {};
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            // SDL's stick y grows downwards; the joystick's up is +y.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) _stick.x = StickAxis(e.caxis.value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) _stick.y = -StickAxis(e.caxis.value);
            break;
        default: break;
    }
}

void WindowInput::ReleaseAll() {
    for (Key key : _held) engine::Input::SetKey(key, false);
    _held.clear();
    // Buttons are not tracked as keys are, so all are released, down or not.
    for (int b = 0; b < engine::MouseButtonCount; ++b) engine::Input::SetMouseButton(b, false);
    _mouseHeldBack = false;
    for (auto& [sdlId, id] : _fingers) engine::Input::EndTouch(id);
    _fingers.clear();
    _stick = {};
}

// Keys win over the stick. Opposite keys cancel, so A with D alone leaves the stick in charge. W
// with D gives (1, 1), normalized to about (0.71, 0.71), so a diagonal is no stronger than a
// straight push.
engine::Vec2 WindowInput::Direction() const {
    auto held = [&](Key a, Key b) { return _held.count(a) || _held.count(b) ? 1.0f : 0.0f; };
    engine::Vec2 keys{held(Key::D, Key::RightArrow) - held(Key::A, Key::LeftArrow),
                      held(Key::W, Key::UpArrow) - held(Key::S, Key::DownArrow)};
    if (keys.SqrLength() > 0) return keys.Normalized();
    // A stick pushed into a corner can exceed length 1 and is cut back; smaller tilts keep their
    // strength.
    return _stick.SqrLength() > 1 ? _stick.Normalized() : _stick;
}

// _steering marks an override set here, so ClearOverride runs once when the direction ends and
// idle frames leave the joystick alone. Without an active joystick there is nothing to clear, and
// the mark is dropped.
void WindowInput::ApplyDirection() {
    engine::Joystick* joystick = engine::Joystick::Active();
    if (!joystick) {
        _steering = false;
        return;
    }
    engine::Vec2 direction = Direction();
    if (direction.SqrLength() > 0) {
        joystick->OverrideDirection(direction);
        _steering = true;
    } else if (_steering) {
        joystick->ClearOverride();
        _steering = false;
    }
}
