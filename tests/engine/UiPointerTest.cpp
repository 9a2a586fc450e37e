/*
 * Drives buttons and a joystick through whole engine frames instead of calling them directly. The
 * fixture builds one HUD, and its Touch and Mouse helpers write to Input and then step the engine,
 * so the effects can be checked as soon as a helper returns. Presses, moves and releases therefore
 * land in separate frames, and the click counter shows which sequences ended in a click.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Joystick.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/UI.h"
#include "engine/UiRaycaster.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

// Pointers reach the UI through the frame: the input of a frame is dispatched in that frame.
// A HUD with a button (100 × 100 at (500, 1000)) and a joystick (200 × 200 at (200, 300)).
class UiPointer : public ::testing::Test {
protected:
    // Members are initialised in declaration order: the scenes need the engine, and the elements
    // need the canvas. Moving one above what it uses would read an uninitialised reference.
    Engine e{Screen1000x2000()};
    Scenes& s = e.GetScenes();
    SceneObject& canvas = MakeCanvas();
    Button& button = MakeButton();
    Joystick& stick = Element(s, "Joystick", canvas, {200, 300}, {200, 200}).AddComponent<Joystick>();
    int clicks = 0;

    SceneObject& MakeCanvas() {
        auto& o = s.Create("HUD");
        o.AddComponent<Canvas>();
        o.AddComponent<UiRaycaster>();
        return o;
    }
    Button& MakeButton() {
        auto& o = Element(s, "Play", canvas, {500, 1000}, {100, 100});
        o.AddComponent<Image>();
        auto& b = o.AddComponent<Button>();
        b.OnClick.Add([this] { ++clicks; });
        return b;
    }
    // Runs exactly one frame per call. The position matters just for "down" and "move"; an unknown
    // word changes no input but still steps.
    void Touch(int finger, Vec2 at, const char* what) {
        std::string w = what;
        if (w == "down") Input::BeginTouch(finger, at);
        else if (w == "move") Input::MoveTouch(finger, at);
        else if (w == "up") Input::EndTouch(finger);
        else if (w == "cancel") Input::CancelTouch(finger);
        e.Step();
    }
    void Mouse(Vec2 at, bool held) {
        Input::SetPointer(at);
        Input::SetMouseButton(0, held);
        e.Step();
    }
};

TEST_F(UiPointer, PressAndReleaseOnTheSameButtonClicks) {
    struct Case {
        const char* name;
        Vec2 down, up;
        int clicks;
    };
    const Case cases[] = {
        {"down and up on the button", {500, 1000}, {530, 990}, 1},
        {"slid off before release", {500, 1000}, {800, 1000}, 0},
        {"pressed elsewhere, released on it", {800, 1000}, {500, 1000}, 0},
    };
    for (const auto& c : cases) {
        clicks = 0;
        Touch(0, c.down, "down");
        // Ending a touch takes no position, so the finger has to be moved to the release point
        // first.
        Touch(0, c.up, "move");
        EXPECT_EQ(clicks, 0) << c.name << ": nothing before the release";
        Touch(0, c.up, "up");
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
    clicks = 0;
    Touch(3, {500, 1000}, "down");
    Touch(3, {500, 1000}, "cancel");
    EXPECT_EQ(clicks, 0) << "a cancelled touch does not click";
}

TEST_F(UiPointer, MouseClicksAndSimulatedTouchClicksOnce) {
    Mouse({500, 1000}, true);
    Mouse({500, 1000}, false);
    EXPECT_EQ(clicks, 1);
    Input::SetMouseSimulatesTouch(true);
    // Goes from 1 to 2: had the mouse and its simulated touch both been delivered, the count would
    // be 3.
    Mouse({500, 1000}, true);
    Mouse({500, 1000}, false);
    EXPECT_EQ(clicks, 2) << "the mouse and the touch it simulates are one pointer";
}

TEST_F(UiPointer, InputOffWhilePressedSwallowsTheClick) {
    Touch(0, {500, 1000}, "down");
    // Switched off between press and release, so a press that had already landed must not turn
    // into a click.
    canvas.GetComponent<UiRaycaster>()->SetEnabled(false);
    Touch(0, {500, 1000}, "up");
    EXPECT_EQ(clicks, 0);
    // Input is back on, leaving the button's own state as the sole reason for no click.
    canvas.GetComponent<UiRaycaster>()->SetEnabled(true);
    button.SetInteractable(false);
    Touch(0, {500, 1000}, "down");
    Touch(0, {500, 1000}, "up");
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiPointer, FingerDragsTheJoystickWhileAnotherTaps) {
    Touch(0, {200, 300}, "down");
    EXPECT_TRUE(stick.IsDragging());
    Touch(0, {250, 300}, "move");
    // 50 px right of the centre over a half width of 100 gives 0.5.
    EXPECT_NEAR(stick.Direction().x, 0.5f, 1e-4f);
    Touch(1, {500, 1000}, "down");
    Touch(1, {500, 1000}, "up");
    EXPECT_EQ(clicks, 1) << "a second finger taps while the first steers";
    EXPECT_NEAR(stick.Direction().x, 0.5f, 1e-4f);
    Touch(0, {250, 300}, "up");
    EXPECT_FALSE(stick.IsDragging());
    EXPECT_EQ(stick.Direction(), (Vec2{0, 0}));
}
