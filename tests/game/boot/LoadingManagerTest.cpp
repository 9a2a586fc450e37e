/*
 * Drives LoadingManager with scripted tasks on a small hand-built screen, without the real boot.
 * StartLoadingSequence starts a task, and the task raises OnTaskDone or OnTaskFailed either inside
 * StartTask or on a later frame; that report moves the sequence on or stops it. The tests watch
 * the bar, canvas, failure text and emitted events, so the screen's objects must be wired to the
 * manager before a sequence starts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/Canvas.h"
#include "engine/Console.h"
#include "engine/EventLog.h"
#include "engine/Image.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "game/boot/LoadingManager.h"
#include "tests/game/GameTestSupport.h"

using engine::Console;
using engine::LogLevel;

namespace {

// A task whose start is scripted by the test.
struct ScriptedTask : ILoadingTask {
    std::string name;
    // Receives the task itself, so a script can raise that task's own events. A script that raises
    // nothing leaves the sequence waiting.
    std::function<void(ScriptedTask&)> start;
    int starts = 0;
    ScriptedTask(std::string n, std::function<void(ScriptedTask&)> s) : name(std::move(n)), start(std::move(s)) {}
    void StartTask() override {
        // Counted before the script runs, so a start that throws is counted too.
        ++starts;
        start(*this);
    }
    std::string Name() const override { return name; }
};

// Used as a start script, this reports completion from inside StartTask, which is the case of a
// task that finishes at once.
void Done(ScriptedTask& t) { t.OnTaskDone.Raise(); }

// A loading screen like the boot scene's, small.
struct Screen {
    gametest::TestGame game;
    // These pointers are borrowed from the scene objects in game and are valid only as long as it
    // lives.
    engine::SceneObject* canvas;
    engine::Image* bar;
    engine::Text* failure;
    LoadingManager* manager;
    std::vector<engine::Json> events;
    engine::EventKey key;

    Screen() {
        auto& scenes = game.Engine().GetScenes();
        canvas = &scenes.Create("LoadingCanvas");
        canvas->AddComponent<engine::Canvas>();
        bar = &scenes.Create("Fill", canvas).AddComponent<engine::Image>();
        auto& failureObject = scenes.Create("FailureText", canvas);
        failure = &failureObject.AddComponent<engine::Text>();
        // The failure text and the canvas start hidden, so a test that finds them active knows the
        // manager turned them on.
        failureObject.SetActive(false);
        canvas->SetActive(false);
        manager = &scenes.Create("LoadingManager").AddComponent<LoadingManager>();
        manager->loadingUICanvas = *canvas;
        manager->loadingBarImage = *bar;
        manager->failureText = *failure;
        key = engine::EventLog::Emitted().Add([this](const engine::Json& e) {
            // A starts-with test that accepts both loading and loading_failed; an event with no
            // type reads as empty text and is skipped.
            if (e.value("type", "").rfind("loading", 0) == 0) events.push_back(e);
        });
    }
    ~Screen() { engine::EventLog::Emitted().Remove(key); }
};

}  // namespace

TEST(LoadingManager, TheBarShowsEachTaskItsShareAsItStartsThenOne) {
    Screen s;
    std::vector<float> fills;
    std::vector<uint64_t> frames;
    // Samples the screen from inside StartTask, which shows that the bar and canvas are updated
    // before the task begins.
    auto record = [&](ScriptedTask& t) {
        fills.push_back(s.bar->FillAmount());
        frames.push_back(engine::Time::FrameCount());
        EXPECT_TRUE(s.canvas->ActiveSelf()) << t.name;
    };
    // Kept outside the list so that the test can report this task's completion itself, frames
    // later.
    std::shared_ptr<ScriptedTask> async;
    LoadingManager::TaskList tasks;
    for (int i = 0; i < 6; ++i) {
        if (i == 3) {
            // Records but does not report, so the sequence stops here until the test raises
            // OnTaskDone.
            async = std::make_shared<ScriptedTask>("async", [&](ScriptedTask& t) { record(t); });
            tasks.push_back(async);
        } else {
            tasks.push_back(std::make_shared<ScriptedTask>("sync" + std::to_string(i), [&](ScriptedTask& t) {
                record(t);
                Done(t);
            }));
        }
    }
    s.manager->StartLoadingSequence(tasks);
    ASSERT_EQ(fills.size(), 4u) << "three tasks that finish at once run in the same call, then the fourth waits";
    EXPECT_EQ(frames[0], frames[2]) << "no frame passes between tasks that finish at once";
    s.game.Engine().RunFrames(3);
    EXPECT_TRUE(s.manager->IsRunning());
    // The last two tasks finish at once, so the whole rest of the sequence runs inside this one
    // call.
    async->OnTaskDone.Raise();
    async->OnTaskDone.Raise();  // a second report is ignored
    // The fourth of six tasks starts at 3/6, hence 0.5; the final 1 is not among these samples
    // because no task starts with it.
    EXPECT_EQ(fills, (std::vector<float>{0.0f, 1.0f / 6, 2.0f / 6, 0.5f, 4.0f / 6, 5.0f / 6}));
    EXPECT_EQ(s.bar->FillAmount(), 1.0f);
    EXPECT_FALSE(s.canvas->ActiveSelf());
    EXPECT_FALSE(s.manager->IsRunning());
    for (auto& t : tasks) EXPECT_EQ(static_cast<ScriptedTask&>(*t).starts, 1) << t->Name();

    // Six task starts and one completion.
    ASSERT_EQ(s.events.size(), 7u);
    EXPECT_EQ(s.events[0]["task"], "sync0");
    EXPECT_EQ(s.events[3]["task"], "async");
    EXPECT_FLOAT_EQ(s.events[3]["fill"].get<float>(), 0.5f);
    EXPECT_EQ(s.events[6]["complete"], true);
}

TEST(LoadingManager, AnEmptyListShowsAndHidesTheScreenInOneCall) {
    Screen s;
    // Starts the bar away from 1, so a full bar afterwards must come from the call.
    s.bar->SetFillAmount(0.3f);
    s.manager->StartLoadingSequence({});
    EXPECT_EQ(s.bar->FillAmount(), 1.0f);
    EXPECT_FALSE(s.canvas->ActiveSelf());
    EXPECT_FALSE(s.manager->IsRunning());
}

TEST(LoadingManager, AFailingTaskStopsTheSequenceAndShowsWhichAndWhy) {
    struct Case {
        const char* name;
        std::function<void(ScriptedTask&)> start;
        bool later;  // fails on a later frame
        const char* error;
    };
    const Case cases[] = {
        {"throws", [](ScriptedTask&) { throw std::runtime_error("tile_data line 4: column 'road' is missing"); }, false,
         "tile_data line 4: column 'road' is missing"},
        {"reports", [](ScriptedTask& t) { t.OnTaskFailed.Raise("the scene 'x' is not registered"); }, false,
         "the scene 'x' is not registered"},
        {"reports later", [](ScriptedTask&) {}, true, "consent failed"},
        {"throws a non-exception", [](ScriptedTask&) { throw 42; }, false, "an unknown error"},
    };
    for (const auto& c : cases) {
        Screen s;
        auto first = std::make_shared<ScriptedTask>("First", Done);
        auto broken = std::make_shared<ScriptedTask>("Broken", c.start);
        auto never = std::make_shared<ScriptedTask>("Never", Done);
        std::vector<std::string> failures;
        s.manager->OnSequenceFailed.Add([&](const ILoadingTask& t, const std::string& e) { failures.push_back(t.Name() + ": " + e); });
        Console::StartCapture();
        s.manager->StartLoadingSequence({first, broken, never});
        // Run for each case, so a task that already failed also gets two frames in which the
        // sequence could wrongly move on.
        s.game.Engine().RunFrames(2);
        // Raised before the capture stops, because the error line is checked below.
        if (c.later) broken->OnTaskFailed.Raise(c.error);
        Console::StopCapture();

        EXPECT_EQ(never->starts, 0) << c.name;
        EXPECT_TRUE(s.manager->HasFailed()) << c.name;
        EXPECT_FALSE(s.manager->IsRunning()) << c.name;
        EXPECT_TRUE(s.canvas->ActiveSelf()) << c.name << ": the screen stays up";
        // Broken has index 1 of 3, so the bar stays at 1/3, while the log counts from one and says
        // step 2 of 3.
        EXPECT_FLOAT_EQ(s.bar->FillAmount(), 1.0f / 3) << c.name;
        EXPECT_TRUE(s.failure->Owner().ActiveSelf()) << c.name;
        EXPECT_EQ(s.failure->text, std::string("Loading failed\nBroken\n") + c.error) << c.name;
        EXPECT_EQ(failures, (std::vector<std::string>{std::string("Broken: ") + c.error})) << c.name;
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, std::string("Loading failed at step 2 of 3 (Broken): ") + c.error))
            << c.name;
        ASSERT_FALSE(s.events.empty());
        EXPECT_EQ(s.events.back()["type"], "loading_failed") << c.name;
        EXPECT_EQ(s.events.back()["error"], c.error) << c.name;

        broken->OnTaskDone.Raise();  // too late: the sequence is over
        EXPECT_EQ(never->starts, 0) << c.name;
    }
}

TEST(LoadingManager, AFailedSequenceCanBeStartedAgain) {
    Screen s;
    bool fail = true;
    // The script reads fail by reference, so the same task object fails on the first run and
    // succeeds on the second.
    auto flaky = std::make_shared<ScriptedTask>("Flaky", [&](ScriptedTask& t) {
        if (fail) t.OnTaskFailed.Raise("not yet");
        else Done(t);
    });
    s.manager->StartLoadingSequence({flaky});
    ASSERT_TRUE(s.manager->HasFailed());
    fail = false;
    s.manager->StartLoadingSequence({flaky});
    // A restart has to clear the failed state and hide the old failure text, or a successful run
    // would still look broken.
    EXPECT_FALSE(s.manager->HasFailed());
    EXPECT_FALSE(s.failure->Owner().ActiveSelf());
    EXPECT_FALSE(s.canvas->ActiveSelf());
}
