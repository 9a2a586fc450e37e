/*
 * Checks clicks, hit testing, rect placement, layout and widget values without feeding pointer
 * input through frames. Most tests build an engine with a 1000 × 2000 screen, put a canvas and
 * some elements on it, then query UI, a RectTransform or the widget itself. Screen coordinates
 * start at the bottom left with y going up, which the expected rects rely on. Changes to objects
 * are expected to show in the next query without a step; the one frame that is run shows that
 * layout groups are also placed at its end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Joystick.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"
#include "engine/UI.h"
#include "engine/UiRaycaster.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {
// With raycaster false the canvas can be built without input, which a test below needs in order to
// see clicks refused.
SceneObject& MakeCanvas(Scenes& s, const char* name, int sortingOrder = 0, bool raycaster = true) {
    auto& o = s.Create(name);
    auto& canvas = o.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    if (raycaster) o.AddComponent<UiRaycaster>();
    return o;
}

Button& MakeButton(Scenes& s, const char* name, SceneObject& parent, Vec2 centre, Vec2 size = {100, 100}) {
    auto& o = Element(s, name, parent, centre, size);
    o.AddComponent<Image>();
    return o.AddComponent<Button>();
}

// Rects come out of float arithmetic, so they are compared within a thousandth of a pixel; the
// text names the failing case.
void ExpectRect(const Rect& r, Vec2 min, Vec2 size, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.size.x, size.x, 1e-3f) << what;
    EXPECT_NEAR(r.size.y, size.y, 1e-3f) << what;
}
}  // namespace

TEST(UiClick, HonoursInteractableActivityAndTheCanvasRaycaster) {
    // References into the scene of the current case, so that a setup function can change any level
    // of it. It must not outlive that engine.
    struct Tree {
        Scenes& s;
        SceneObject& canvas;
        SceneObject& panel;
        Button& button;
    };
    struct Case {
        const char* name;
        std::function<void(Tree&)> setup;
        bool clicks;
    };
    const Case cases[] = {
        {"plain", [](Tree&) {}, true},
        {"not interactable", [](Tree& t) { t.button.SetInteractable(false); }, false},
        {"button disabled", [](Tree& t) { t.button.SetEnabled(false); }, false},
        {"object inactive", [](Tree& t) { t.button.Owner().SetActive(false); }, false},
        {"parent inactive", [](Tree& t) { t.panel.SetActive(false); }, false},
        {"raycaster disabled", [](Tree& t) { t.canvas.GetComponent<UiRaycaster>()->SetEnabled(false); }, false},
        {"canvas disabled", [](Tree& t) { t.canvas.GetComponent<Canvas>()->SetEnabled(false); }, false},
        {"nested canvas without a raycaster: the outer one decides",
         [](Tree& t) { t.panel.AddComponent<Canvas>(); }, true},
        {"nested canvas with its raycaster off",
         [](Tree& t) {
             // Once the panel's canvas has a raycaster of its own, that one decides for the
             // button, so the enabled one on the HUD no longer helps.
             t.panel.AddComponent<Canvas>();
             t.panel.AddComponent<UiRaycaster>().SetEnabled(false);
         },
         false},
        {"interactable again", [](Tree& t) {
             t.button.SetInteractable(false);
             t.button.SetInteractable(true);
         }, true},
    };
    for (const auto& c : cases) {
        // A new engine for each case, so that nothing switched off in one case carries over to the
        // next.
        Engine e(Screen1000x2000());
        Scenes& s = e.GetScenes();
        auto& canvas = MakeCanvas(s, "HUD");
        auto& panel = Element(s, "Panel", canvas, {500, 1000}, {1000, 2000});
        Button& button = MakeButton(s, "Play", panel, {500, 1000});
        int clicks = 0;
        button.OnClick.Add([&] { ++clicks; });
        Tree tree{s, canvas, panel, button};
        c.setup(tree);
        EXPECT_EQ(UI::Click(button), c.clicks) << c.name;
        // The second click must give the same answer, which shows that a click neither uses up nor
        // unlocks the button; hence a count of 2 or 0.
        EXPECT_EQ(UI::Click(button), c.clicks) << c.name << " (twice)";
        EXPECT_EQ(clicks, c.clicks ? 2 : 0) << c.name;
    }
}

TEST(UiClick, CanvasWithoutARaycasterTakesNoClicks) {
    Engine e(Screen1000x2000());
    auto& canvas = MakeCanvas(e.GetScenes(), "Bare", 0, false);
    Button& b = MakeButton(e.GetScenes(), "b", canvas, {500, 500});
    EXPECT_FALSE(UI::Click(b));
    // Lookup by position agrees with Click: the button is there, but its canvas takes no pointer.
    EXPECT_EQ(UI::ButtonAt({500, 500}), nullptr);
}

TEST(UiClick, FindButtonByIdOrNameAmongActiveOnes) {
    Engine e(Screen1000x2000());
    Scenes& s = e.GetScenes();
    auto& canvas = MakeCanvas(s, "HUD");
    Button& named = MakeButton(s, "Shop", canvas, {100, 100});
    Button& withId = MakeButton(s, "Button", canvas, {300, 100});
    // From here on the button is found as "claim" and no longer by its object name "Button".
    withId.id = "claim";
    Button& hidden = MakeButton(s, "Hidden", canvas, {500, 100});
    hidden.id = "close";
    hidden.Owner().SetActive(false);
    EXPECT_EQ(UI::FindButton("Shop"), &named);
    EXPECT_EQ(UI::FindButton("claim"), &withId);
    EXPECT_EQ(UI::FindButton("Button"), nullptr) << "an id replaces the name";
    EXPECT_EQ(UI::FindButton("close"), nullptr);
    // The lookup follows the current active state, so the button is found again without being
    // registered anew.
    hidden.Owner().SetActive(true);
    EXPECT_EQ(UI::FindButton("close"), &hidden);
}

TEST(UiClick, TogglesAndOtherClickHandlers) {
    // Shows that a click reaches any component with this handler interface, not just the built-in
    // widgets.
    struct Counter : Component, IPointerClickHandler {
        ENGINE_COMPONENT(Counter)
        int count = 0;
        void OnPointerClick() override { ++count; }
    };
    Engine e(Screen1000x2000());
    Scenes& s = e.GetScenes();
    auto& canvas = MakeCanvas(s, "HUD");
    auto& toggleObject = Element(s, "Sound", canvas, {500, 500}, {100, 100});
    auto& check = s.Create("Check", &toggleObject);
    auto& toggle = toggleObject.AddComponent<Toggle>();
    toggle.graphic = check;
    // Sets a known starting state without an event, so the list heard begins empty and the first
    // click gives true.
    toggle.SetIsOnWithoutNotify(false);
    std::vector<bool> heard;
    toggle.OnValueChanged.Add([&](bool on) { heard.push_back(on); });
    EXPECT_TRUE(UI::Click(toggle));
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(check.ActiveSelf());
    // The same toggle is now hit by position: it flips back to off, hides its graphic and reports
    // false.
    EXPECT_TRUE(UI::ClickAt({500, 500}));
    EXPECT_FALSE(check.ActiveSelf());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    auto& custom = Element(s, "Option", canvas, {500, 900}, {100, 100});
    auto& counter = custom.AddComponent<Counter>();
    // The element covers (450, 850) to (550, 950), so this point is inside it but off its centre.
    EXPECT_TRUE(UI::ClickAt({520, 880}));
    EXPECT_EQ(counter.count, 1);
}

TEST(UiHit, TopmostElementTakesThePointer) {
    Engine e(Screen1000x2000());
    Scenes& s = e.GetScenes();
    // Created first but sorted above the HUD.
    auto& popupCanvas = MakeCanvas(s, "Popups", 10);
    auto& hud = MakeCanvas(s, "HUD", 0);
    Button& under = MakeButton(s, "under", hud, {500, 1000}, {300, 300});
    Button& over = MakeButton(s, "over", hud, {550, 1000}, {300, 300});  // later sibling: drawn above
    // Across, under covers 350 to 650 and over covers 400 to 700. At 370 there is just the first;
    // at 560 both lie under the pointer and the later sibling wins.
    EXPECT_EQ(UI::ButtonAt({370, 1000}), &under);
    EXPECT_EQ(UI::ButtonAt({560, 1000}), &over);
    EXPECT_EQ(UI::ButtonAt({900, 100}), nullptr);

    auto& popup = Element(s, "Popup", popupCanvas, {500, 1000}, {1000, 2000});
    auto& dim = popup.AddComponent<Image>();  // a full-screen backdrop
    Button& close = MakeButton(s, "close", popup, {500, 1500});
    // The topmost hit ends the search even when it is no button, so the answer is null and not the
    // button behind it.
    EXPECT_EQ(UI::ButtonAt({560, 1000}), nullptr) << "the backdrop catches the pointer";
    EXPECT_EQ(UI::ButtonAt({500, 1500}), &close);

    dim.raycastTarget = false;
    EXPECT_EQ(UI::ButtonAt({560, 1000}), &over) << "a backdrop that lets pointers through";
    dim.raycastTarget = true;
    // Scaling the popup to zero also shrinks its close button, so both drop out and the HUD gets
    // the pointer again.
    popup.GetTransform().SetLocalScale({0, 0, 1});
    EXPECT_EQ(UI::ButtonAt({500, 1500}), nullptr) << "a popup scaled to nothing covers nothing";
    EXPECT_EQ(UI::ButtonAt({560, 1000}), &over);
    // Full size is restored first, so that the switched-off raycaster alone explains the next
    // result.
    popup.GetTransform().SetLocalScale({1, 1, 1});
    popupCanvas.GetComponent<UiRaycaster>()->SetEnabled(false);
    EXPECT_EQ(UI::ButtonAt({560, 1000}), &over) << "a canvas without input lets the pointer through";

    auto order = UI::CanvasesInDrawOrder();
    ASSERT_EQ(order.size(), 2u);
    // The lowest sorting order comes first, whatever the order of creation. The popup canvas is
    // still listed although its raycaster is off, since that stops input and not drawing.
    EXPECT_EQ(&order[0]->Owner(), &hud);
    EXPECT_EQ(&order[1]->Owner(), &popupCanvas);
}

TEST(UiRect, ScreenRectsUnderAParent) {
    struct Case {
        const char* name;
        Vec2 anchor, pivot, position, size;
        Vec3 parentScale;
        float betweenScale;  // an object without a rect between parent and child
        Vec2 min, rectSize;
    };
    // Parent: 400 × 200 centred 100 px right of the screen centre, so its rect is (400, 900)–(800, 1100).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}, {1, 1, 1}, 1, {575, 975}, {50, 50}},
        {"bottom-left anchor and pivot", {0, 0}, {0, 0}, {10, 20}, {50, 50}, {1, 1, 1}, 1, {410, 920}, {50, 50}},
        {"top-right anchor and pivot", {1, 1}, {1, 1}, {0, 0}, {50, 50}, {1, 1, 1}, 1, {750, 1050}, {50, 50}},
        {"parent at half scale", {0, 0}, {0, 0}, {10, 20}, {50, 50}, {0.5f, 0.5f, 1}, 1, {505, 960}, {25, 25}},
        {"scaled object in between", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {50, 50}, {1, 1, 1}, 2, {560, 950}, {100, 100}},
    };
    // For the bottom-left case the parent's corner (400, 900) plus (10, 20) gives (410, 920). At
    // half scale the parent shrinks about its centre (600, 1000) to (500, 950)–(700, 1050); the
    // offset then counts as (5, 10), which gives (505, 960), and the size halves to 25.
    for (const auto& c : cases) {
        Engine e(Screen1000x2000());
        Scenes& s = e.GetScenes();
        auto& canvas = MakeCanvas(s, "HUD");
        auto& parent = s.Create("parent", &canvas);
        auto& prt = parent.AddComponent<RectTransform>(Vec2{400, 200}, Vec2{100, 0});
        parent.GetTransform().SetLocalScale(c.parentScale);
        auto& between = s.Create("between", &parent);
        between.GetTransform().SetLocalScale({c.betweenScale, c.betweenScale, 1});
        auto& child = s.Create("child", &between);
        auto& rt = child.AddComponent<RectTransform>(c.size, c.position);
        rt.anchor = c.anchor;
        rt.pivot = c.pivot;
        ExpectRect(rt.ScreenRect(), c.min, c.rectSize, c.name);
        // The object in between has no rect, so the search for the parent rect passes over it.
        EXPECT_EQ(rt.ParentRect(), &prt) << c.name;
        EXPECT_EQ(rt.GetCanvas(), canvas.GetComponent<Canvas>()) << c.name;

        // The screen position is the pivot point and not the centre: with pivot (1, 1) it is the
        // top-right corner of the rect.
        Vec2 pivotPoint = rt.ScreenPosition();
        EXPECT_NEAR(pivotPoint.x, c.min.x + c.rectSize.x * c.pivot.x, 1e-3f) << c.name;
        // Setting it has to undo the anchor, the offset and the scales above, so reading it back
        // tests both directions.
        rt.SetScreenPosition({123, 456});
        EXPECT_NEAR(rt.ScreenPosition().x, 123, 1e-3f) << c.name;
        EXPECT_NEAR(rt.ScreenPosition().y, 456, 1e-3f) << c.name;
    }
}

TEST(UiRect, CanvasRootSpansTheScreenAndWorldCanvasesProject) {
    Engine e(Screen1000x2000());
    Scenes& s = e.GetScenes();
    auto& hud = MakeCanvas(s, "HUD");
    // The size 10 × 10 and the offset 300 are chosen to be clearly wrong for the screen: on the
    // root of a screen canvas they are ignored.
    auto& rootRect = hud.AddComponent<RectTransform>(Vec2{10, 10}, Vec2{300, 300});
    ExpectRect(rootRect.ScreenRect(), {0, 0}, {1000, 2000}, "screen canvas root");

    auto& cam = s.Create("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    auto& world = s.Create("Label canvas");
    // In world space the rect depends on the main camera, which stays at its default place and
    // looks along positive z.
    world.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
    world.GetTransform().SetPosition({0, 0, 10});
    world.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    auto& label = s.Create("Label", &world);
    auto& rt = label.AddComponent<RectTransform>(Vec2{100, 100});
    // 100 px at scale 0.01 is one world unit; at 10 units a 60° view shows 2·tan 30°·10 units over 2000 px.
    float px = 2000 / (2 * std::tan(30 * Deg2Rad) * 10);
    ExpectRect(rt.ScreenRect(), {500 - px / 2, 1000 - px / 2}, {px, px}, "world label");

    // Below the canvas, rects are laid out as on a screen, scaled to pixels at the canvas's
    // distance: a text offset inside the label sits where its rect says, not on the label's spot.
    const float k = px / 100;
    auto& price = s.Create("Price", &label);
    // Here px is about 173.2 and k about 1.732. The label's top-right corner is at about x 586.6;
    // an offset of 10 less half the width, 20, moves the left edge by -10 · k to about 569.3.
    auto& priceRect = price.AddComponent<RectTransform>(Vec2{40, 20}, Vec2{10, -30});
    priceRect.anchor = {1, 1};
    ExpectRect(priceRect.ScreenRect(), {500 + px / 2 + (10 - 20) * k, 1000 + px / 2 + (-30 - 10) * k},
               {40 * k, 20 * k}, "a child in the label's rect");
    // The requested point has to be converted back through the camera scale; the tolerance is
    // wider than for screen rects.
    priceRect.SetScreenPosition({520, 990});
    EXPECT_NEAR(priceRect.ScreenPosition().x, 520, 1e-2f);
    EXPECT_NEAR(priceRect.ScreenPosition().y, 990, 1e-2f);
    EXPECT_EQ(priceRect.ParentRect(), &rt);

    // A canvas object without a rect of its own places its top rects about its screen point.
    auto& bare = s.Create("Bare canvas");
    bare.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
    bare.GetTransform().SetPosition({0, 0, 10});
    bare.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    auto& panel = s.Create("Panel", &bare);
    auto& panelRect = panel.AddComponent<RectTransform>(Vec2{100, 50}, Vec2{0, 100});
    ExpectRect(panelRect.ScreenRect(), {500 - 50 * k, 1000 + 100 * k - 25 * k}, {100 * k, 50 * k}, "a top rect");
    // The canvas has no rect, so there is no parent rect to report, yet the panel still gets a
    // place on the screen.
    EXPECT_EQ(panelRect.ParentRect(), nullptr);

    // The same distance on the other side of the camera. A size of zero leaves no area for a
    // pointer to hit, and the child takes this over from its parent.
    world.GetTransform().SetPosition({0, 0, -10});
    EXPECT_EQ(rt.ScreenRect().size, (Vec2{0, 0})) << "behind the camera: nothing to hit";
    EXPECT_EQ(priceRect.ScreenRect().size, (Vec2{0, 0})) << "nor its children";
}

TEST(UiLayout, RebuildPlacesActiveChildrenAtOnce) {
    Engine e(Screen1000x2000());
    Scenes& s = e.GetScenes();
    auto& canvas = MakeCanvas(s, "HUD");
    // Group rect: (350, 800)–(650, 1200).
    auto& group = s.Create("Resources", &canvas);
    group.AddComponent<RectTransform>(Vec2{300, 400}, Vec2{0, 0});
    // The last argument is the gap between neighbours, in pixels.
    auto& layout = group.AddComponent<LayoutGroup>(LayoutGroup::Direction::Vertical, 10);
    layout.padding.top = 20;
    auto add = [&](const char* name, Vec2 size) -> RectTransform& {
        auto& o = s.Create(name, &group);
        return o.AddComponent<RectTransform>(size);
    };
    RectTransform& a = add("a", {100, 50});
    RectTransform& hidden = add("hidden", {200, 60});
    hidden.Owner().SetActive(false);
    RectTransform& c = add("c", {100, 40});
    // The layout has to count the scaled size, 50 × 20 instead of 100 × 40, and to allow for a
    // pivot at the top-left corner.
    c.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    c.pivot = {0, 1};
    // From the top at 1200, less padding 20 and height 50, the first child starts at 1130. A gap
    // of 10 and a height of 20 put the next at 1100. The hidden child takes up neither space nor a
    // gap.
    layout.RebuildNow();
    ExpectRect(a.ScreenRect(), {450, 1130}, {100, 50}, "first, below the top padding, centred across");
    ExpectRect(c.ScreenRect(), {475, 1100}, {50, 20}, "scaled child, any pivot");

    hidden.Owner().SetActive(true);
    // The shown child goes between the two: 1130 - 10 - 60 = 1060, and then 1060 - 10 - 20 = 1030
    // for the last one.
    layout.RebuildNow();
    ExpectRect(hidden.ScreenRect(), {400, 1060}, {200, 60}, "shown and placed in the same frame");
    ExpectRect(c.ScreenRect(), {475, 1030}, {50, 20}, "pushed down");

    layout.direction = LayoutGroup::Direction::Horizontal;
    layout.childAlignment = LayoutGroup::Alignment::Center;
    layout.padding = {};
    hidden.Owner().SetActive(false);
    layout.RebuildNow();
    // 100 + 10 + 50 = 160 of 300: 70 px before the first.
    ExpectRect(a.ScreenRect(), {420, 975}, {100, 50}, "horizontal, centred");
    // The first child ends at 520, and the gap of 10 gives 530. Across the direction both stay
    // centred on y 1000, so a height of 20 starts at 990.
    ExpectRect(c.ScreenRect(), {530, 990}, {50, 20}, "horizontal second");

    // No RebuildNow this time: the frame has to pick up the new alignment by itself and move the
    // row to the left edge at 350.
    layout.childAlignment = LayoutGroup::Alignment::Start;
    e.Step();  // also lays out after the late updates
    ExpectRect(a.ScreenRect(), {350, 975}, {100, 50}, "relaid at the end of the frame");
}

TEST(UiWidgets, SliderKeepsItsValueInRangeAndImageFillIsClamped) {
    Engine e;
    auto& o = e.GetScenes().Create("bar");
    auto& slider = o.AddComponent<Slider>();
    std::vector<float> heard;
    slider.OnValueChanged.Add([&](float v) { heard.push_back(v); });
    slider.SetMaxValue(10);
    // Events come only when the value changes: the second 7 is silent and 25 is reported as the
    // clamped 10. Lowering the maximum to 4 reports 4, while the later 2 is set without an event.
    slider.SetValue(7);
    slider.SetValue(7);
    slider.SetValue(25);
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    slider.SetMaxValue(4);
    EXPECT_FLOAT_EQ(slider.Value(), 4) << "a lowered maximum pulls the value down";
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 1);
    slider.SetValueWithoutNotify(2);
    EXPECT_EQ(heard, (std::vector<float>{7, 10, 4}));

    auto& image = o.AddComponent<Image>();
    // Only the first pair names its type, from which the loop deduces the type of the rest. NaN
    // fails every ordered comparison, so a plain clamp could let it through; it has to end up as
    // 0.
    for (auto [in, out] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::nanf(""), 0.0f}}) {
        image.SetFillAmount(in);
        EXPECT_FLOAT_EQ(image.FillAmount(), out) << in;
    }
}

// The base: 200 × 200 centred at (200, 300) on a whole-screen canvas.
class JoystickTest : public ::testing::Test {
protected:
    // The order of these members matters: scenes, canvas, base and stick are each made from the
    // ones before.
    Engine e{Screen1000x2000()};
    Scenes& s = e.GetScenes();
    SceneObject& canvas = MakeCanvas(s, "HUD");
    SceneObject& base = Element(s, "Joystick", canvas, {200, 300}, {200, 200});
    Joystick& stick = base.AddComponent<Joystick>();

    void ExpectDirection(Vec2 d, const std::string& what) {
        EXPECT_NEAR(stick.Direction().x, d.x, 1e-4f) << what;
        EXPECT_NEAR(stick.Direction().y, d.y, 1e-4f) << what;
    }
    // Reads the rect anew at each call, so it shows where the base has moved to and not where it
    // was placed.
    Vec2 BaseCentre() { return base.GetComponent<RectTransform>()->ScreenRect().Center(); }
};

TEST_F(JoystickTest, DirectionIsOffsetOverHalfSizeAtMostOne) {
    struct Case {
        Vec2 pointer, direction;
    };
    // At (290, 390) the offset is (90, 90), or (0.9, 0.9) over the half size. Its length is about
    // 1.27, so it is cut to 1 with the direction kept: 0.70711 on both axes.
    const Case cases[] = {
        {{250, 300}, {0.5f, 0}},
        {{200, 200}, {0, -1}},
        {{200, 300}, {0, 0}},
        {{290, 390}, {0.70711f, 0.70711f}},
        {{1000, 300}, {1, 0}},
        {{-4800, -4700}, {-0.70711f, -0.70711f}},
    };
    // The base must stay fixed here: a drag past the rim would otherwise move the centre from
    // which the following cases are measured.
    stick.baseFollowsPointer = false;
    // The base spans 100 to 300 across, so a press at 400 is refused and starts no drag.
    EXPECT_FALSE(stick.PointerDown({400, 300})) << "outside the base";
    ASSERT_TRUE(stick.PointerDown({200, 300}));
    for (const auto& c : cases) {
        stick.PointerDrag(c.pointer);
        std::string what = std::to_string(c.pointer.x) + "," + std::to_string(c.pointer.y);
        ExpectDirection(c.direction, what);
        EXPECT_LE(stick.Direction().Length(), 1.0f + 1e-5f) << what;
    }
    EXPECT_EQ(BaseCentre(), (Vec2{200, 300})) << "a fixed base stays";
    stick.PointerUp();
    ExpectDirection({0, 0}, "released");
}

TEST_F(JoystickTest, BaseFollowsTheFingerPastTheRimAndReturnsOnRelease) {
    ASSERT_TRUE(stick.PointerDown({200, 300}));
    // The finger is 300 px from the centre and the rim is at 100, so the base moves by the other
    // 200, from 200 to 400.
    stick.PointerDrag({500, 300});
    ExpectDirection({1, 0}, "past the rim");
    EXPECT_NEAR(BaseCentre().x, 400, 1e-3f) << "the finger is on the rim of the moved base";
    // The base does not slide back when the finger returns inside the rim; the direction is
    // measured from where the base now stands.
    stick.PointerDrag({400, 300});
    ExpectDirection({0, 0}, "back at the moved centre");
    stick.PointerDrag({400, 350});
    ExpectDirection({0, 0.5f}, "relative to the moved base");
    stick.PointerUp();
    ExpectDirection({0, 0}, "released");
    EXPECT_EQ(BaseCentre(), (Vec2{200, 300}));
}

TEST_F(JoystickTest, OverrideWinsUntilCleared) {
    EXPECT_EQ(Joystick::Active(), &stick);
    // (3, 4) has length 5, so it is cut to (0.6, 0.8): an override obeys the same limit as a drag.
    stick.OverrideDirection({3, 4});
    ExpectDirection({0.6f, 0.8f}, "clamped override");
    ASSERT_TRUE(stick.PointerDown({200, 300}));
    stick.PointerDrag({250, 300});
    ExpectDirection({0.6f, 0.8f}, "a drag does not change an override");
    // The drag went on being tracked under the override, so its 50 px offset counts at once,
    // without a new move.
    stick.ClearOverride();
    ExpectDirection({0.5f, 0}, "back to the pointer");
    // The pointer was never released, so hiding the base has to end the drag by itself; otherwise
    // the old direction would remain.
    base.SetActive(false);
    EXPECT_EQ(Joystick::Active(), nullptr);
    ExpectDirection({0, 0}, "hidden: let go");
}
