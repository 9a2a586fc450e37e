/*
 * Tests when JoystickGuard counts a stick as covered, as shown and as free to take a press. The
 * fixture puts the stick on a canvas of sorting order 10, between canvases of order 0 and 20, and
 * the tests place, show or hide elements on those two. After changing elements they run a frame
 * with Step before they ask the guard. Positions are centres and sizes full extents, so overlaps
 * can be worked out from the numbers.
 */
#include <gtest/gtest.h>

#include "app/window/JoystickGuard.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Joystick.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/UI.h"
#include "engine/UiRaycaster.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using engine::Vec2;

// A HUD canvas with the joystick's base (200 × 200 at (500, 300)); above it a popup canvas whose
// panel starts hidden; below it a canvas with a button under the base, hidden too.
class WindowJoystick : public ::testing::Test {
protected:
    // Members are initialised in declaration order and later ones use earlier ones: Canvas needs
    // s, and Element needs its parent canvas. Keep this order.
    engine::Engine e{Screen1000x2000()};
    engine::Scenes& s = e.GetScenes();
    engine::SceneObject& hud = Canvas("HUD", 10);
    engine::Joystick& stick = Element(s, "Joystick", hud, {500, 300}, {200, 200}).AddComponent<engine::Joystick>();
    engine::SceneObject& popups = Canvas("Popups", 20);
    engine::SceneObject& panel = Hidden(Element(s, "Panel", popups, {500, 700}, {800, 600}));
    engine::SceneObject& below = Canvas("World", 0);
    engine::SceneObject& lowButton = Hidden(Element(s, "Sign", below, {500, 300}, {120, 120}));

    engine::SceneObject& Canvas(const char* name, int order) {
        auto& o = s.Create(name);
        o.AddComponent<engine::Canvas>().sortingOrder = order;
        o.AddComponent<engine::UiRaycaster>();
        return o;
    }
    static engine::SceneObject& Hidden(engine::SceneObject& o) {
        o.SetActive(false);
        return o;
    }
    // The panel and the button get their components while hidden, so a test starts with neither in
    // the way.
    void SetUp() override {
        panel.AddComponent<engine::Image>().raycastTarget = true;
        lowButton.AddComponent<engine::Image>();
        lowButton.AddComponent<engine::Button>("sign");
        e.Step();
    }
    void PlacePanel(Vec2 centre, Vec2 size) {
        auto* rect = panel.GetComponent<engine::RectTransform>();
        rect->anchoredPosition = centre;
        rect->size = size;
        panel.SetActive(true);
    }
};

TEST_F(WindowJoystick, APopupCoversTheStickOnlyWhereItWouldTakeThePointer) {
    EXPECT_FALSE(JoystickGuard::Covered(stick)) << "no popup open";
    struct Case {
        const char* name;
        Vec2 centre, size;
        bool catches;
        bool raycaster;
        bool covered;
    };
    // The base spans x 400..600, y 200..400.
    const Case cases[] = {
        {"a panel over the top of the base", {500, 700}, {800, 620}, true, true, true},
        {"a full-screen dimmer", {500, 1000}, {1000, 2000}, true, true, true},
        {"a panel clear of the base", {500, 1000}, {800, 600}, true, true, false},
        {"a panel beside the base", {800, 300}, {150, 300}, true, true, false},
        {"a picture that lets the pointer through", {500, 700}, {800, 620}, false, true, false},
        {"a popup canvas that takes no pointers", {500, 700}, {800, 620}, true, false, false},
    };
    // The first panel spans y 390..1010 and so overlaps the base by only 10 units. The last two
    // cases keep that place and switch off either the image's raycastTarget or the canvas's
    // raycaster; each alone leaves the stick uncovered.
    for (const Case& c : cases) {
        PlacePanel(c.centre, c.size);
        panel.GetComponent<engine::Image>()->raycastTarget = c.catches;
        popups.GetComponent<engine::UiRaycaster>()->SetEnabled(c.raycaster);
        e.Step();
        EXPECT_EQ(JoystickGuard::Covered(stick), c.covered) << c.name;
    }
}

TEST_F(WindowJoystick, ACanvasBelowTheStickDoesNotCoverIt) {
    // The sheet spans x 200..800 and y 0..600, more than the whole base, so only the canvas order
    // can keep the stick uncovered.
    auto& sheet = Element(s, "Sheet", below, {500, 300}, {600, 600});
    sheet.AddComponent<engine::Image>().raycastTarget = true;
    e.Step();
    EXPECT_FALSE(JoystickGuard::Covered(stick));
}

TEST_F(WindowJoystick, ADragUnderWayGoesOnUnderAPopup) {
    ASSERT_TRUE(stick.PointerDown({500, 300}));
    PlacePanel({500, 700}, {800, 620});
    e.Step();
    // The same canvas list serves all three calls and the popup stays open, so the released press
    // alone turns Shown to false.
    const auto canvases = engine::UI::CanvasesInDrawOrder();
    EXPECT_TRUE(JoystickGuard::Covered(stick, canvases));
    EXPECT_TRUE(JoystickGuard::Shown(stick, canvases)) << "the finger is still on it";
    stick.PointerUp();
    EXPECT_FALSE(JoystickGuard::Shown(stick, canvases));
}

TEST_F(WindowJoystick, PressesTheStickMustNotTake) {
    EXPECT_TRUE(JoystickGuard::AcceptsPress({500, 300})) << "a free stick takes a press on its base";
    EXPECT_TRUE(JoystickGuard::AcceptsPress({900, 1800})) << "a press on nothing is the UI's to handle";

    // The popup covers the top of the base; a press on the part still bare is refused, one on
    // the popup itself goes to the popup.
    PlacePanel({500, 700}, {800, 620});
    e.Step();
    EXPECT_FALSE(JoystickGuard::AcceptsPress({500, 250}));
    EXPECT_TRUE(JoystickGuard::AcceptsPress({500, 450}));
    panel.SetActive(false);

    // A button lies under the base on a canvas below: the press is not a drag.
    lowButton.SetActive(true);
    e.Step();
    // With the popup hidden the stick is uncovered, so the refusal below is due to the button,
    // which spans x 440..560 and y 240..360.
    ASSERT_EQ(JoystickGuard::Covered(stick), false);
    EXPECT_FALSE(JoystickGuard::AcceptsPress({500, 300}));
    EXPECT_TRUE(JoystickGuard::AcceptsPress({420, 220})) << "the base's corner lies clear of the button";
}

}  // namespace
