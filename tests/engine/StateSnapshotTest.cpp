/*
 * Collects a JSON snapshot of a running engine and checks its contents. Sections are registered by
 * name as functions that run when Collect is called, and their results follow the engine's own
 * summary. The registry is static, so each test clears it before and after its work.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"

using namespace engine;

TEST(StateSnapshot, HasTheEngineSummaryThenTheSectionsInRegistrationOrder) {
    StateSnapshot::Clear();
    Engine e;
    e.GetScenes().Create("a");
    e.GetScenes().CreateScene("World");
    e.GetScenes().CreateTemplate("prefab");  // templates are not part of the running state
    e.RunFrames(6);
    int coins = 5;
    StateSnapshot::Register("totals", [&] { return Json{{"coins", coins}}; });
    StateSnapshot::Register("player", [] { return Json{{"tile", 3}}; });
    StateSnapshot::Register("totals", [&] { return Json{{"coins", coins * 2}}; });  // replaced in place
    Json state = StateSnapshot::Collect(e);
    std::vector<std::string> keys;
    for (auto it = state.begin(); it != state.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"t", "frames", "now", "scenes", "objects", "totals", "player"}));
    // Six frames at the default 1/60 s make 0.1 s.
    EXPECT_EQ(state["t"], 0.1);
    EXPECT_EQ(state["frames"], 6);
    EXPECT_EQ(state["scenes"], (Json{"Main", "DontDestroyOnLoad", "World"}));
    // Just "a" counts; the template does not.
    EXPECT_EQ(state["objects"], 1);
    // The replacing function yields 5 * 2 = 10, yet "totals" still stands before "player" in the
    // key list above.
    EXPECT_EQ(state["totals"]["coins"], 10);
    StateSnapshot::Clear();
}

TEST(StateSnapshot, AFailingSectionIsReportedWithoutLosingTheOthers) {
    StateSnapshot::Clear();
    Engine e;
    StateSnapshot::Register("broken", []() -> Json { throw std::runtime_error("no world"); });
    StateSnapshot::Register("fine", [] { return Json{{"ok", true}}; });
    Json state = StateSnapshot::Collect(e);
    // The exception's text takes the place of the section's value, and the section registered
    // after it is still collected.
    EXPECT_EQ(state["broken"], (Json{{"error", "no world"}}));
    EXPECT_EQ(state["fine"]["ok"], true);
    StateSnapshot::Unregister("broken");
    EXPECT_FALSE(StateSnapshot::Collect(e).contains("broken"));
    StateSnapshot::Clear();
}
