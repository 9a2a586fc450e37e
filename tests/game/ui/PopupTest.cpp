/*
 * Covers popups from registration to their closing animation. PopupSystem gathers the popups below
 * its object and those already listed, hides them and then opens or closes them by id, so in most
 * tests the popups and their ids are in place before the system is added. TestPopup writes its
 * calls to a shared list, while the notice and the options window run their real animations, which
 * move on only as the engine is advanced. The toggle and link button tests go through real clicks
 * and therefore need a canvas with a raycaster.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "engine/UI.h"
#include "engine/UiRaycaster.h"
#include "game/ui/LinkButton.h"
#include "game/ui/NoAdPopup.h"
#include "game/ui/OptionPopup.h"
#include "game/ui/OptionSystem.h"
#include "game/ui/OptionToggle.h"
#include "game/ui/PopupSystem.h"
#include "platform/UrlOpener.h"
#include "tests/game/GameTestSupport.h"

namespace {

// Shared by every TestPopup and emptied in SetUp, so one test does not see the calls of another.
std::vector<std::string> calls;

// The overrides only record the id and the call and do not pass it on to Popup. Whatever still
// happens to the object, such as becoming active on Open, is therefore the work of PopupSystem.
struct TestPopup : Popup {
    ENGINE_COMPONENT(TestPopup)
    void Initialize() override { calls.push_back(id + ".init"); }
    void Open() override { calls.push_back(id + ".open"); }
    void Close() override { calls.push_back(id + ".close"); }
};

// Creates in the current scene, so a TestGame must be running.
engine::SceneObject& Child(engine::SceneObject& parent, const char* name) {
    return engine::Scenes::Current().Create(name, &parent);
}

// A root that takes clicks: a canvas with a raycaster.
engine::SceneObject& ClickableRoot(const char* name) {
    engine::SceneObject& root = engine::Scenes::Current().Create(name);
    root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::UiRaycaster>();
    return root;
}

// The id can be set only after the component exists, so this has to be finished before a
// PopupSystem registers the popup.
TestPopup& AddPopup(engine::SceneObject& o, const char* id) {
    auto& p = o.AddComponent<TestPopup>();
    p.id = id;
    return p;
}

float MasterVolume() {
    // A value that is neither full volume nor mute, so an untouched result fails the comparisons.
    float db = 1;
    EXPECT_TRUE(engine::Audio::Mixer("MainMixer").GetFloat(OptionSystem::MasterVolume, db));
    return db;
}

class PopupTest : public testing::Test {
protected:
    // Declared before e, because e refers to this game's engine.
    gametest::TestGame game;
    engine::Engine& e = game.Engine();
    void SetUp() override {
        calls.clear();
        engine::Console::StartCapture();
    }
    void TearDown() override { engine::Console::StopCapture(); }
};

}  // namespace

TEST_F(PopupTest, PopupsRegisterByIdHiddenAndGatheredUnderTheSystem) {
    engine::Scenes& scenes = e.GetScenes();
    engine::SceneObject& root = scenes.Create("Popups");
    engine::SceneObject& a = Child(root, "A");
    AddPopup(a, "a");
    // Two levels below the system, so the search has to go deeper than its direct children.
    engine::SceneObject& nested = Child(Child(root, "Group"), "B");
    nested.GetTransform().Parent()->Owner().SetActive(false);  // inactive descendants count too
    AddPopup(nested, "b");
    engine::SceneObject& duplicate = Child(root, "A2");
    AddPopup(duplicate, "a");

    auto& system = root.AddComponent<PopupSystem>();  // woken on add
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, PopupSystem::DuplicateIdError));
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_FALSE(nested.ActiveSelf());
    EXPECT_TRUE(duplicate.ActiveSelf());  // the second of an id stays as it was
    EXPECT_EQ(system.Find("a"), a.GetComponent<Popup>());
    EXPECT_EQ(system.Find("b"), nested.GetComponent<Popup>());
    // The refused duplicate remains in the list; it is only the lookup by id that keeps the first
    // popup.
    EXPECT_EQ(system.popupList.size(), 3u);
}

TEST_F(PopupTest, AListedPopupFromElsewhereMovesUnderTheSystemWithItsTopmostAncestor) {
    engine::Scenes& scenes = e.GetScenes();
    engine::SceneObject& elsewhere = scenes.Create("PortalCanvas");
    engine::SceneObject& popupObject = Child(Child(elsewhere, "Frame"), "Portal");
    TestPopup& portal = AddPopup(popupObject, "portal");

    engine::SceneObject& root = scenes.Create("Popups");
    root.SetActive(false);  // the list is set in the scene before the system wakes
    auto& system = root.AddComponent<PopupSystem>();
    // Listed by hand because the popup is not below the system's object and would not be found by
    // the search.
    system.popupList.emplace_back(&portal);
    root.SetActive(true);

    // The whole PortalCanvas tree moves, so the popup keeps its Frame and canvas around it.
    EXPECT_EQ(elsewhere.GetTransform().Parent(), &root.GetTransform());
    EXPECT_FALSE(popupObject.ActiveSelf());
    EXPECT_EQ(system.popupList.size(), 1u);  // not gathered a second time as a descendant
    EXPECT_EQ(system.Find("portal"), &portal);
}

TEST_F(PopupTest, OpenAndCloseByIdAndUnknownIdsOnlyLog) {
    engine::SceneObject& root = e.GetScenes().Create("Popups");
    engine::SceneObject& o = Child(root, "Offer");
    AddPopup(o, "offer");
    auto& system = root.AddComponent<PopupSystem>();

    Popup* opened = system.Open("offer");
    EXPECT_EQ(opened, o.GetComponent<Popup>());
    EXPECT_TRUE(o.ActiveSelf());
    system.Close("offer");
    // The list is compared in full, so it also shows that neither registering nor opening has
    // called Initialize up to here.
    EXPECT_EQ(calls, (std::vector<std::string>{"offer.open", "offer.close"}));

    // Drops earlier messages, so the count below covers just the three calls with an unknown id.
    engine::Console::ClearCaptured();
    EXPECT_EQ(system.Open("nothing"), nullptr);
    system.OpenNoReturn("nothing");
    system.Close("nothing");
    auto captured = engine::Console::Captured();
    int missing = 0;
    for (const auto& entry : captured)
        if (entry.level == engine::LogLevel::Error && entry.text == PopupSystem::MissingIdError) ++missing;
    EXPECT_EQ(missing, 3);
}

TEST_F(PopupTest, InsertRefusesATakenIdAndAdoptsANewPopup) {
    engine::Scenes& scenes = e.GetScenes();
    engine::SceneObject& root = scenes.Create("Popups");
    AddPopup(Child(root, "Shop"), "shop");
    auto& system = root.AddComponent<PopupSystem>();

    engine::SceneObject& loose = scenes.Create("Loose");
    TestPopup& late = AddPopup(loose, "late");
    // A refused insert leaves the registered popup in place. The refused one can still be inserted
    // under a free id, as the next lines do.
    EXPECT_FALSE(system.Insert("shop", late));
    EXPECT_NE(system.Find("shop"), &late);
    EXPECT_TRUE(system.Insert("late", late));
    // Insert also moves the newcomer below the system, like the popups gathered at the start.
    EXPECT_EQ(loose.GetTransform().Parent(), &root.GetTransform());
    EXPECT_EQ(system.Open("late"), &late);
}

// The video-not-ready notice: bounce in over 0.35 s, stay 1 s, shrink over 0.35 s, hide.
TEST_F(PopupTest, TheNoticeBouncesInStaysASecondThenShrinksAwayAndHides) {
    engine::SceneObject& root = e.GetScenes().Create("Popups");
    engine::SceneObject& o = Child(root, "NoAd");
    auto& notice = o.AddComponent<NoAdPopup>();
    notice.id = "rv_not_ready";
    auto& system = root.AddComponent<PopupSystem>();
    // Counts both events together; the notice is expected to raise neither in a full run.
    int events = 0;
    notice.onOpen.Add([&] { ++events; });
    notice.onClose.Add([&] { ++events; });

    ASSERT_EQ(system.Open("rv_not_ready"), &notice);
    // The scale is set to 0 by the call itself, so the notice cannot flash at full size before its
    // first animation frame.
    EXPECT_EQ(o.GetTransform().LocalScale().x, 0);
    e.AdvanceSeconds(0.2);
    EXPECT_GT(o.GetTransform().LocalScale().x, 0.5f);  // growing (and overshooting) on its way to 1
    e.AdvanceSeconds(0.2);
    EXPECT_FLOAT_EQ(o.GetTransform().LocalScale().x, 1);
    // The stay runs from 0.35 s to 1.35 s and the shrinking to 1.7 s, so the checks at 1.3, 1.6
    // and 1.8 s fall into the three phases.
    e.AdvanceSeconds(0.9);  // 1.3 s: still waiting
    EXPECT_FLOAT_EQ(o.GetTransform().LocalScale().x, 1);
    EXPECT_TRUE(o.ActiveSelf());
    e.AdvanceSeconds(0.3);  // 1.6 s: shrinking
    EXPECT_LT(o.GetTransform().LocalScale().x, 1);
    EXPECT_TRUE(o.ActiveSelf());
    e.AdvanceSeconds(0.2);  // 1.8 s: gone
    EXPECT_FALSE(o.ActiveSelf());
    EXPECT_EQ(events, 0);

    // Opened again while shrinking, it starts over instead of hiding half way.
    system.Open("rv_not_ready");
    // 0.15 s into the shrinking.
    e.AdvanceSeconds(1.5);
    system.Open("rv_not_ready");
    // The first run would have hidden the notice 0.2 s after this second call. At 0.5 s the new
    // bounce of 0.35 s is over and the notice is in its stay at full size.
    e.AdvanceSeconds(0.5);
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_FLOAT_EQ(o.GetTransform().LocalScale().x, 1);
}

TEST_F(PopupTest, ToggleWritesRaiseTheEventAndClicksAlsoShowTheirState) {
    engine::SceneObject& o = Child(ClickableRoot("Canvas"), "Toggle");
    o.AddComponent<engine::Button>("toggle");
    auto& toggle = o.AddComponent<OptionToggle>();
    engine::SceneObject& on = Child(o, "On");
    engine::SceneObject& off = Child(o, "Off");
    toggle.onObject = on;
    toggle.offObject = off;
    std::vector<bool> changes;
    toggle.OnValueChanged.Add([&](bool v) { changes.push_back(v); });

    // Sets the value and the two objects but raises no event, which is why the list of changes at
    // the end does not start with this true.
    toggle.SetValueWithoutNotify(true);
    EXPECT_TRUE(on.ActiveSelf());
    EXPECT_FALSE(off.ActiveSelf());
    toggle.SetIsOn(false);  // raised, but the objects are left alone
    EXPECT_TRUE(on.ActiveSelf());
    // The click inverts the value, not what is shown: IsOn was false although the On object was
    // still visible, so the result is true.
    ASSERT_TRUE(engine::UI::Click(*o.GetComponent<engine::Button>()));
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(on.ActiveSelf());
    EXPECT_FALSE(off.ActiveSelf());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

namespace {
// Plain pointers to components that the scene owns; they are good only while that scene lives.
struct OptionsWindow {
    OptionPopup* popup;
    OptionToggle* sfx;
    OptionToggle* vibration;
    engine::Button* close;
};

// Builds the window by hand with its toggles, close button and options, then adds the PopupSystem
// last, so that it finds the finished popup with its id. The window stays hidden until it is
// opened.
OptionsWindow BuildOptions(std::shared_ptr<OptionSystem> options) {
    engine::SceneObject& root = ClickableRoot("Popups");
    engine::SceneObject& o = Child(root, "Options");
    o.SetActive(false);  // wired before it wakes, as the scene does
    auto& popup = o.AddComponent<OptionPopup>();
    popup.id = "options";
    popup.optionSystem = std::move(options);
    engine::SceneObject& sfx = Child(o, "Sfx");
    // The name given to the button is the one by which UI::FindButton finds it in the tests.
    sfx.AddComponent<engine::Button>("option_sfx");
    popup.sfxToggle = sfx.AddComponent<OptionToggle>();
    engine::SceneObject& vibration = Child(o, "Vibration");
    vibration.AddComponent<engine::Button>("option_vibration");
    popup.vibrationToggle = vibration.AddComponent<OptionToggle>();
    popup.closeButton = Child(o, "Close").AddComponent<engine::Button>("options_close");
    root.AddComponent<PopupSystem>();
    return {&popup, popup.sfxToggle.Get(), popup.vibrationToggle.Get(), popup.closeButton.Get()};
}
}  // namespace

TEST_F(PopupTest, TheOptionsWindowShowsTheStoredOptionsAndSwitchingSoundOffMutesAndPersists) {
    auto options = std::make_shared<OptionSystem>();
    options->Initialize();
    // Gives the two options different values, so toggles wired to the wrong option would be
    // noticed.
    options->SetVibrationOn(false);
    OptionsWindow window = BuildOptions(options);
    engine::Preferences& prefs = engine::Preferences::Current();

    ASSERT_EQ(PopupSystem::Instance().Open("options"), window.popup);
    EXPECT_TRUE(window.sfx->IsOn());
    EXPECT_FALSE(window.vibration->IsOn());
    // Setting the toggles on opening must not come back as a change made by the player and
    // overwrite the options.
    EXPECT_TRUE(options->SfxOn());  // opening changes nothing
    EXPECT_FALSE(options->VibrationOn());
    EXPECT_EQ(MasterVolume(), 0);

    ASSERT_TRUE(engine::UI::Click(*engine::UI::FindButton("option_sfx")));
    EXPECT_EQ(MasterVolume(), engine::AudioMixer::MuteDecibels);  // at once
    EXPECT_EQ(prefs.GetInt(OptionSystem::KEY_SFX, -1), 0);
    ASSERT_TRUE(engine::UI::Click(*engine::UI::FindButton("option_vibration")));
    // Vibration was off, so this click turns it on; the two clicks go in opposite directions.
    EXPECT_EQ(prefs.GetInt(OptionSystem::KEY_VIBRATION, -1), 1);

    int closed = 0;
    // Added just before the click, so it counts this closing alone.
    window.popup->onClose.Add([&] { ++closed; });
    ASSERT_TRUE(engine::UI::Click(*window.close));
    EXPECT_EQ(closed, 1);  // raised at once, before the window has shrunk
    EXPECT_TRUE(window.popup->Owner().ActiveSelf());
    e.AdvanceSeconds(0.4);
    EXPECT_FALSE(window.popup->Owner().ActiveSelf());

    prefs.Save();
    game.Restart("2026-01-01T11:00:00.0000000+01:00");
    OptionSystem relaunched;
    relaunched.Initialize();
    EXPECT_FALSE(relaunched.SfxOn());
    EXPECT_TRUE(relaunched.VibrationOn());
    EXPECT_EQ(MasterVolume(), engine::AudioMixer::MuteDecibels);
}

// Reopened while its close animation runs, the window must stay open.
TEST_F(PopupTest, TheOptionsWindowReopenedWhileClosingStaysOpen) {
    auto options = std::make_shared<OptionSystem>();
    options->Initialize();
    OptionsWindow window = BuildOptions(options);
    PopupSystem& system = PopupSystem::Instance();
    system.Open("options");
    // Lets the opening animation finish, so the close starts from a window at rest.
    e.AdvanceSeconds(0.5);
    system.Close("options");
    e.AdvanceSeconds(0.1);
    system.Open("options");
    // A closing window is hidden within 0.4 s, as the test above shows, so a close animation still
    // running after the reopening would have hidden it by now.
    e.AdvanceSeconds(0.6);
    EXPECT_TRUE(window.popup->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(window.popup->GetTransform().LocalScale().x, 1);
}

TEST_F(PopupTest, ALinkButtonOpensItsUrlThroughThePlatform) {
    engine::SceneObject& o = Child(ClickableRoot("Canvas"), "Privacy");
    auto& button = o.AddComponent<engine::Button>("privacy_policy");
    o.AddComponent<LinkButton>().url = "https://example.com/privacy-policy";
    std::vector<std::string> opened;
    // The listener holds a reference to the local list, while Opened() is static and outlives the
    // test; the key is kept so that the listener can be removed again.
    auto key = platform::UrlOpener::Opened().Add([&](const std::string& url) { opened.push_back(url); });
    e.Step();  // it listens from its start
    ASSERT_TRUE(engine::UI::Click(button));
    platform::UrlOpener::Opened().Remove(key);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/privacy-policy"});
}
