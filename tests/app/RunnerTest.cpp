/*
 * Drives a Runner with short scripts and checks what the app was told, at which wall-clock time
 * and in which frame. Make parses the script text and builds the Runner on the fixture's engine;
 * Run then plays it to the end. Probe components add each notification to the shared list heard,
 * and the "mark" command stores the Runner's real time in marks. Frames last 16667 µs, so times
 * are compared with a tolerance of 0.02 s, a little over one frame.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "app/Script.h"
#include "app/ScriptCommands.h"
#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/DateTime.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "engine/WallClock.h"

namespace {

// What the app heard, with the wall clock at that moment (seconds after the start).
struct Heard {
    std::string what;
    double wallSeconds;
    uint64_t frame;
};
// Shared by the components of all tests here, which have no link to the fixture; SetUp must empty
// it or notifications of an earlier test would remain.
std::vector<Heard> heard;
const engine::DateTime Start{int64_t{1767261600} * 1000000, 0};  // 2026-01-01T10:00:00Z

double WallSeconds() { return engine::Engine::Current().GetWallClock().NowUtc().SecondsSince(Start); }

// Counts the frames it takes part in and records pause, resume and quit in the order they arrive.
struct AppProbe : engine::Component {
    ENGINE_COMPONENT(AppProbe)
    int frames = 0;
    void Note(std::string what) { heard.push_back({std::move(what), WallSeconds(), engine::Engine::Current().GetClock().FrameCount()}); }
    void OnFrame() override { ++frames; }
    void OnAppPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnAppQuit() override { Note("quit"); }
};

// The engine is declared first and so destroyed last, after the script and the commands.
struct RunnerTest : ::testing::Test {
    engine::Engine engine;
    AppProbe* probe = nullptr;
    ScriptCommands commands;
    std::optional<Script> script;
    std::vector<int64_t> marks;  // real micros at which "mark" ran

    void SetUp() override {
        heard.clear();
        probe = &engine.GetScenes().Create("probe").AddComponent<AppProbe>();
        RegisterBuiltInCommands(commands);
        // The cast relies on the Runner passing itself as the host of the commands it runs.
        commands.Register("mark", {{}, [this](ScriptHost& host, const ScriptArgs&) {
                                       marks.push_back(static_cast<Runner&>(host).RealMicros());
                                   }});
    }
    // Commands must be registered before this call, because parsing refuses unknown names. The
    // Runner gets a pointer to the script, so the script is kept in the fixture, and a second call
    // would replace it under an earlier Runner. No value for seconds means no time limit.
    Runner Make(const std::string& text, std::optional<double> seconds) {
        auto parsed = Script::Parse(text, "test.txt", commands);
        EXPECT_TRUE(parsed.script) << parsed.error;
        script = std::move(parsed.script);
        return Runner(engine, Start, &*script, commands, seconds);
    }
    std::vector<std::string> What() const {
        std::vector<std::string> out;
        for (const auto& h : heard) out.push_back(h.what);
        return out;
    }
};

}  // namespace

TEST_F(RunnerTest, RunsTheSecondsThenOneMoreFrameDeliversTheQuit) {
    Runner runner = Make("", 1.0);
    runner.Run();
    // 60 frames of 16667 µs reach one second; the 61st delivers the quit.
    EXPECT_EQ(engine.GetClock().FrameCount(), 61u);
    EXPECT_EQ(What(), (std::vector<std::string>{"quit"}));
    // 59 frames make only 983353 µs, so the 60th is needed to pass one second (1000020 µs).
    EXPECT_EQ(heard[0].frame, 61u);
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(RunnerTest, CommandsRunAtTheFirstFrameBoundaryAtOrAfterTheirTime) {
    Runner runner = Make("0 mark\n0.05 mark\n0.05 mark\n0.1 mark\n", 0.2);
    runner.Run();
    // At 0.05 s two frames (33334 µs) are too early and three make 50001 µs; at 0.1 s it takes
    // six, 100002 µs. Both commands due at 0.05 s run at the same boundary.
    EXPECT_EQ(marks, (std::vector<int64_t>{0, 50001, 50001, 100002}));
}

TEST_F(RunnerTest, APausedAppRunsNoFramesWhileScriptTimeGoesOn) {
    Runner runner = Make("0.5 pause\n1.5 resume\n1.6 mark\n", 2.0);
    runner.Run();
    EXPECT_EQ(What(), (std::vector<std::string>{"pause", "resume", "quit"}));
    // The wall clock advanced through the pause with real time.
    EXPECT_NEAR(heard[0].wallSeconds, 0.5, 0.02);
    EXPECT_NEAR(heard[1].wallSeconds, 1.5, 0.02);
    EXPECT_NEAR(heard[2].wallSeconds, 2.0, 0.02);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(static_cast<double>(marks[0]) / 1e6, 1.6, 0.02);
    // About one second of frames did not run; the engine's own clock skipped them.
    EXPECT_NEAR(engine.GetClock().UnscaledTime(), 1.0, 0.04);
    EXPECT_EQ(heard[1].frame, heard[0].frame + 1);  // no frame between the pause and the resume
}

TEST_F(RunnerTest, SleepJumpsTheWallClockAfterThePauseWasHeard) {
    Runner runner = Make("1 pause\n1 sleep 3600\n2 resume\n", 3.0);
    runner.Run();
    ASSERT_EQ(What(), (std::vector<std::string>{"pause", "resume", "quit"}));
    // The pause is heard at 1 s and not at 3601 s, although pause and sleep share the same time:
    // it is delivered before the clock jumps. The resume then comes at 1 + 3600 + 1 = 3602 s.
    EXPECT_NEAR(heard[0].wallSeconds, 1.0, 0.02);
    EXPECT_NEAR(heard[1].wallSeconds, 3602.0, 0.02);
    EXPECT_NEAR(heard[2].wallSeconds, 3603.0, 0.02);
}

TEST_F(RunnerTest, QuitEndsEarlyAndTheQuitFrameRunsEvenWhilePaused) {
    Runner runner = Make("0.5 pause\n1 quit\n", 10.0);
    runner.Run();
    EXPECT_EQ(What(), (std::vector<std::string>{"pause", "quit"}));
    EXPECT_NEAR(heard[1].wallSeconds, 1.0, 0.02);
    EXPECT_EQ(probe->frames, static_cast<int>(heard[0].frame) + 1);  // the quit frame ran
}

TEST_F(RunnerTest, PausingTwiceIsOnePauseAndResumingARunningAppIsWarned) {
    // Capture has to begin before the run, as the warning is given while the script plays.
    engine::Console::StartCapture();
    Runner runner = Make("0.1 pause\n0.2 pause\n0.3 resume\n0.4 resume\n", 0.5);
    runner.Run();
    engine::Console::StopCapture();
    EXPECT_EQ(What(), (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "resume: the app is not paused"));
}

TEST_F(RunnerTest, StopEndsTheRunWithTheQuitNotification) {
    struct Stopper : engine::Component {
        ENGINE_COMPONENT(Stopper)
        void OnFrame() override {
            if (engine::Engine::Current().GetClock().FrameCount() == 10) Runner::Stop();
        }
    };
    engine.GetScenes().Create("stopper").AddComponent<Stopper>();
    // With no script and no time limit, only the call to Stop ends this run. It comes in frame 10,
    // and frame 11 delivers the quit.
    Runner runner = Make("", std::nullopt);
    runner.Run();
    EXPECT_EQ(What(), (std::vector<std::string>{"quit"}));
    EXPECT_EQ(engine.GetClock().FrameCount(), 11u);
}

TEST_F(RunnerTest, TheWindowsFocusPausesAndResumesOnlyItsOwnPause) {
    // Focus changes arrive from inside a frame, as the window reports them.
    struct FocusScript : engine::Component {
        ENGINE_COMPONENT(FocusScript)
        Runner* runner = nullptr;
        void OnFrame() override {
            uint64_t frame = engine::Engine::Current().GetClock().FrameCount();
            if (frame == 5) runner->RequestBackground(true);
        }
    };
    Runner* target = nullptr;
    // The command must exist before Make parses the script, but the Runner exists only afterwards;
    // capturing target by reference lets it be filled in between. Registered without arguments, it
    // takes the place of the built-in focus, which the next test writes as "focus lost".
    commands.Register("focus", {{}, [&target](ScriptHost&, const ScriptArgs&) { target->RequestBackground(false); }});
    Runner runner = Make("0.5 focus\n1 pause\n1.5 focus\n", 2.0);
    target = &runner;
    auto& focus = engine.GetScenes().Create("focus").AddComponent<FocusScript>();
    focus.runner = &runner;
    runner.Run();
    // Lost at frame 5, back at 0.5 s; the script's own pause at 1 s outlasts the focus coming back.
    EXPECT_EQ(What(), (std::vector<std::string>{"pause", "resume", "pause", "quit"}));
    // Asked for during frame 5, the pause is heard in the next frame.
    EXPECT_EQ(heard[0].frame, 6u);
    EXPECT_NEAR(heard[1].wallSeconds, 0.5, 0.02);
}

TEST_F(RunnerTest, PauseAndResumeCarryTheFocusInAPhonesOrderAndFocusAloneChangesNothingElse) {
    struct FocusProbe : engine::Component {
        ENGINE_COMPONENT(FocusProbe)
        void OnAppFocus(bool focused) override {
            heard.push_back({focused ? "focus gained" : "focus lost", WallSeconds(), engine::Engine::Current().GetClock().FrameCount()});
        }
    };
    engine.GetScenes().Create("focusProbe").AddComponent<FocusProbe>();
    Runner runner = Make("0.1 pause\n0.2 resume\n0.3 focus lost\n0.4 focus gained\n", 0.5);
    runner.Run();
    // The first four come from pause and resume: focus goes before the pause and returns after the
    // resume. The two focus commands add one entry each, with no pause or resume.
    EXPECT_EQ(What(), (std::vector<std::string>{"focus lost", "pause", "resume", "focus gained", "focus lost", "focus gained",
                                                "quit"}));
    EXPECT_FALSE(engine.IsPaused());
}
