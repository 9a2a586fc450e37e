/*
 * Feeds keys, mouse buttons, the pointer and touches through the static Input setters and checks
 * what the getters answer. What is set becomes readable when Engine::Step begins a frame, so a
 * test sets, steps, then reads. The getters describe that one frame and can be asked repeatedly.
 * Several tests are driven by tables that list the input and the expected answer frame by frame.
 * The last test covers key names and needs no Engine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Key.h"
#include "engine/Scenes.h"

using namespace engine;

namespace {
// One way of pressing something and reading it back, so keys and mouse buttons share the cases.
struct Device {
    const char* name;
    std::function<void(bool)> set;
    std::function<bool()> held, down, up;
};

const Device devices[] = {
    {"key Digit3", [](bool h) { Input::SetKey(Key::Digit3, h); }, [] { return Input::GetKey(Key::Digit3); },
     [] { return Input::GetKeyDown(Key::Digit3); }, [] { return Input::GetKeyUp(Key::Digit3); }},
    {"mouse 0", [](bool h) { Input::SetMouseButton(0, h); }, [] { return Input::GetMouseButton(0); },
     [] { return Input::GetMouseButtonDown(0); }, [] { return Input::GetMouseButtonUp(0); }},
    {"mouse 2", [](bool h) { Input::SetMouseButton(2, h); }, [] { return Input::GetMouseButton(2); },
     [] { return Input::GetMouseButtonDown(2); }, [] { return Input::GetMouseButtonUp(2); }},
};

// One letter or dash per question: HD- is held and pressed in this frame, --U is released in this
// frame.
std::string Read(const Device& d) {
    return std::string(d.held() ? "H" : "-") + (d.down() ? "D" : "-") + (d.up() ? "U" : "-");
}

// Counts the frames in which its callbacks see the key go down, apart for OnFrame and OnLateFrame;
// the bool adds 0 or 1.
struct KeyCounter : Component {
    ENGINE_COMPONENT(KeyCounter)
    int frameDowns = 0, lateDowns = 0;
    void OnFrame() override { frameDowns += Input::GetKeyDown(Key::Digit3); }
    void OnLateFrame() override { lateDowns += Input::GetKeyDown(Key::Digit3); }
};
}  // namespace

TEST(Input, EdgesLastOneFrameAndFollowWhatIsHeld) {
    // Before each frame: p = press, r = release. Read per frame: Held, went Down, went Up.
    struct Case {
        const char* what;
        std::vector<std::string> actions;
        std::vector<std::string> expected;
    };
    // An action string is applied in full before one Step. With pr the key is already up when the
    // frame begins, yet the frame reads HD- and the release waits for the next one, so a short
    // press is not lost. A second p while held gives no new down edge.
    const Case cases[] = {
        {"held three frames", {"p", "", "", "r", ""}, {"HD-", "H--", "H--", "--U", "---"}},
        {"pressed and released between two frames", {"pr", "", ""}, {"HD-", "--U", "---"}},
        {"released in the next frame", {"p", "r"}, {"HD-", "--U"}},
        {"release without a press", {"r", ""}, {"---", "---"}},
        {"pressed again while held", {"p", "p"}, {"HD-", "H--"}},
        {"pressed again after a release", {"p", "r", "p"}, {"HD-", "--U", "HD-"}},
    };
    for (const auto& d : devices) {
        for (const auto& c : cases) {
            // The setters are static, so a new Engine has to start with nothing held: the case
            // "pressed again while held" ends with the key down, and the next one expects a fresh
            // HD-.
            Engine e;
            for (size_t f = 0; f < c.actions.size(); ++f) {
                for (char a : c.actions[f]) d.set(a == 'p');
                e.Step();
                EXPECT_EQ(Read(d), c.expected[f]) << d.name << ", " << c.what << ", frame " << f;
                EXPECT_EQ(Read(d), c.expected[f]) << "a read consumed an edge: " << d.name << ", " << c.what;
            }
        }
    }
}

TEST(Input, NothingIsSeenBeforeTheFrameBegins) {
    Engine e;
    Input::SetKey(Key::W, true);
    Input::SetMouseButton(0, true);
    Input::SetPointer({10, 20});
    Input::BeginTouch(1, {5, 5});
    EXPECT_FALSE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(0, 0));
    EXPECT_EQ(Input::TouchCount(), 0);
    e.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(10, 20));
    EXPECT_EQ(Input::TouchCount(), 1);
    e.Step();
    EXPECT_EQ(Input::MousePosition(), Vec2(10, 20)) << "the pointer stays where it was put";
}

TEST(Input, EveryReaderSeesAKeyPressOnce) {
    Engine e;
    auto& a = e.GetScenes().Create("a").AddComponent<KeyCounter>();
    auto& b = e.GetScenes().Create("b").AddComponent<KeyCounter>();
    e.Step();
    Input::SetKey(Key::Digit3, true);
    // The edge is true only in the first of these frames. Four reads happen in it, two components
    // with two callbacks each, and none may use it up for the others.
    e.RunFrames(3);
    Input::SetKey(Key::Digit3, false);
    e.RunFrames(2);
    for (const auto* k : {&a, &b}) {
        EXPECT_EQ(k->frameDowns, 1);
        EXPECT_EQ(k->lateDowns, 1);
    }
}

TEST(Input, OutOfRangeButtonsAndKeysReadAsUp) {
    Engine e;
    Input::SetMouseButton(-1, true);
    Input::SetMouseButton(MouseButtonCount, true);
    Input::SetKey(static_cast<Key>(KeyCount + 3), true);
    e.Step();
    // 99 was never set, so it tests the bounds check of the getters alone.
    for (int b : {-1, MouseButtonCount, 99}) {
        EXPECT_FALSE(Input::GetMouseButton(b)) << b;
        EXPECT_FALSE(Input::GetMouseButtonDown(b)) << b;
    }
    EXPECT_FALSE(Input::GetKey(static_cast<Key>(KeyCount + 3)));
    EXPECT_FALSE(Input::GetKeyDown(Key::None));
}

TEST(Input, TouchGoesThroughItsPhasesAndLeavesTheFrameAfterItEnded) {
    Engine e;
    struct Frame {
        std::function<void()> act;
        int count;
        TouchPhase phase;
        Vec2 position, delta;
    };
    // Moved depends on the position, not on the call: moving to the same {130, 180} again reads
    // Stationary. Moving and ending in one frame reads Ended but keeps the last step, 140 - 130 =
    // 10. The ended touch is readable for one frame; after that index 0 gives the values of an
    // absent touch, with phase Canceled.
    const Frame frames[] = {
        {[] { Input::BeginTouch(7, {100, 200}); }, 1, TouchPhase::Began, {100, 200}, {0, 0}},
        {[] {}, 1, TouchPhase::Stationary, {100, 200}, {0, 0}},
        {[] { Input::MoveTouch(7, {130, 180}); }, 1, TouchPhase::Moved, {130, 180}, {30, -20}},
        {[] {}, 1, TouchPhase::Stationary, {130, 180}, {0, 0}},
        {[] { Input::MoveTouch(7, {130, 180}); }, 1, TouchPhase::Stationary, {130, 180}, {0, 0}},
        {[] { Input::MoveTouch(7, {140, 180}); Input::EndTouch(7); }, 1, TouchPhase::Ended, {140, 180}, {10, 0}},
        {[] {}, 0, TouchPhase::Canceled, {0, 0}, {0, 0}},
    };
    for (size_t f = 0; f < std::size(frames); ++f) {
        frames[f].act();
        e.Step();
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(Input::TouchCount(), frames[f].count) << "frame " << f;
        EXPECT_EQ(t.phase, frames[f].phase) << "frame " << f;
        EXPECT_EQ(t.position, frames[f].position) << "frame " << f;
        EXPECT_EQ(t.deltaPosition, frames[f].delta) << "frame " << f;
        if (frames[f].count) {
            EXPECT_EQ(t.fingerId, 7);
        }
    }
}

TEST(Input, ATouchShorterThanAFrameBeginsThenEnds) {
    for (bool cancel : {false, true}) {
        Engine e;
        Input::BeginTouch(0, {1, 2});
        Input::MoveTouch(0, {3, 4});
        if (cancel) Input::CancelTouch(0);
        else Input::EndTouch(0);
        // Begin, move and end all fall before this one Step. The first frame shows Began at the
        // last position, {3, 4}, and the end is held back to the second, so a reader sees both
        // phases.
        e.Step();
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
        EXPECT_EQ(Input::GetTouch(0).position, Vec2(3, 4));
        e.Step();
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, cancel ? TouchPhase::Canceled : TouchPhase::Ended);
        e.Step();
        EXPECT_EQ(Input::TouchCount(), 0);
    }
}

TEST(Input, FingersKeepTheirOrderAndOwnPhases) {
    Engine e;
    Input::BeginTouch(4, {10, 10});
    e.Step();
    Input::BeginTouch(9, {50, 50});
    Input::MoveTouch(4, {12, 10});
    e.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 9);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Input::EndTouch(4);
    e.Step();
    // An ended finger keeps its index for its last frame, so finger 9 is still at index 1 here.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    e.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 9) << "the remaining finger moves up to index 0";
}

TEST(Input, AbsentTouchReadsAsOriginAndIsNoPressHoldOrRelease) {
    Engine e;
    e.Step();
    for (int i : {-1, 0, 3}) {
        Touch t = Input::GetTouch(i);
        EXPECT_EQ(t.position, Vec2(0, 0)) << i;
        EXPECT_EQ(t.fingerId, -1) << i;
        // Code that reads the phase without asking TouchCount first must not take an absent touch
        // for a finger at work; Canceled is the phase left over.
        EXPECT_NE(t.phase, TouchPhase::Began) << i;
        EXPECT_NE(t.phase, TouchPhase::Moved) << i;
        EXPECT_NE(t.phase, TouchPhase::Stationary) << i;
        EXPECT_NE(t.phase, TouchPhase::Ended) << i;
    }
}

TEST(Input, MouseSimulatesTouchZeroOnlyWhenSwitchedOn) {
    for (bool on : {false, true}) {
        Engine e;
        Input::SetMouseSimulatesTouch(on);
        std::vector<TouchPhase> phases;
        std::vector<Vec2> positions;
        // Runs one frame and records touch 0 only if there is one, so frames without a touch leave
        // no entry.
        auto frame = [&](const std::function<void()>& act) {
            act();
            e.Step();
            if (Input::TouchCount() == 0) return;
            phases.push_back(Input::GetTouch(0).phase);
            positions.push_back(Input::GetTouch(0).position);
        };
        frame([] { Input::SetPointer({5, 6}); Input::SetMouseButton(0, true); });
        frame([] {});
        frame([] { Input::SetPointer({8, 6}); });
        frame([] { Input::SetMouseButton(0, false); });
        frame([] {});
        frame([] { Input::SetMouseButton(1, true); });
        if (!on) {
            EXPECT_TRUE(phases.empty());
            continue;
        }
        // Six frames leave four entries: by the fifth, button 0 is up and its Ended frame is over,
        // and in the sixth button 1 makes no touch.
        EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                                   TouchPhase::Ended}));
        EXPECT_EQ(positions, (std::vector<Vec2>{{5, 6}, {5, 6}, {8, 6}, {8, 6}}));
    }
}

TEST(Input, RealFingersWinOverTheSimulatedTouch) {
    Engine e;
    Input::SetMouseSimulatesTouch(true);
    Input::SetMouseButton(0, true);
    Input::BeginTouch(3, {40, 40});
    e.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
}

TEST(Key, NamesRoundTripAndIgnoreCase) {
    // Walks the values from 1 to KeyCount - 1. Two keys sharing a name would fail here, since the
    // name can lead back to only one of them.
    for (size_t i = 1; i < KeyCount; ++i) {
        auto key = static_cast<Key>(i);
        ASSERT_FALSE(KeyName(key).empty()) << i;
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    struct Case {
        const char* name;
        std::optional<Key> key;
    };
    // Letter case is ignored but the whole name must match: a part such as Digit or a trailing
    // space gives nothing. None is not accepted as a name either.
    const Case cases[] = {
        {"Digit3", Key::Digit3}, {"digit4", Key::Digit4}, {"ESCAPE", Key::Escape}, {"w", Key::W},
        {"W", Key::W},           {"F12", Key::F12},       {"None", std::nullopt},  {"", std::nullopt},
        {"3", std::nullopt},     {"Digit", std::nullopt}, {"Escape ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << '"' << c.name << '"';
    EXPECT_EQ(KeyName(Key::Digit3), "Digit3");
    EXPECT_EQ(KeyName(static_cast<Key>(-1)), "");
}
