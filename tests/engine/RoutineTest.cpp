/*
 * Checks coroutines that wait on engine time and tasks that carry results or faults. Routines
 * start on a component and run at once up to their first wait; stepping the engine resumes them.
 * The small coroutines at the top count or log their progress, so a test can tell how far they
 * got. Task tests complete a source by hand, let a task fail, or leave one pending to check
 * cleanup.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "engine/Scheduler.h"
#include "engine/Task.h"

using namespace engine;

namespace {
struct Host : Component {
    ENGINE_COMPONENT(Host)
};

// The asan build runs LeakSanitizer at exit; other builds cannot see a leak.
constexpr bool LeakCheckerRuns() {
#if defined(__SANITIZE_ADDRESS__)
    // GCC defines this macro when building with -fsanitize=address, so the answer is fixed at
    // compile time.
    return true;
#else
    return false;
#endif
}

// The coroutine keeps the reference, not a copy, so the caller's int has to outlive the wait.
Routine Counter(int& count, double seconds) {
    count++;
    co_await WaitSeconds(seconds);
    count++;
}

// Counts before each wait: once on start, then once per frame, so two frames after starting give
// 3.
Routine Forever(int& ticks) {
    for (;;) {
        ticks++;
        co_await NextFrame();
    }
}

Routine Inner(std::vector<int>& log) {
    log.push_back(2);
    co_await NextFrame();
    log.push_back(3);
}

Routine Outer(std::vector<int>& log) {
    log.push_back(1);
    co_await Inner(log);
    log.push_back(4);
}

Task<int> Twice(Task<int> in) {
    int v = co_await in;
    co_return v * 2;
}

Task<void> Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

Routine AwaitTask(Task<int> t, int& out) {
    int v = co_await t;
    out = v;
}
}  // namespace

TEST(Routine, RunsToFirstWaitThenResumesWhenScaledTimeIsReached) {
    Engine e;
    auto& h = e.GetScenes().Create("h").AddComponent<Host>();
    int count = 0;
    h.StartRoutine(Counter(count, 0.05));
    EXPECT_EQ(count, 1);  // synchronous up to the wait
    e.Step();
    e.Step();
    EXPECT_EQ(count, 1);
    e.Step();  // third frame: 3 x 16.667 ms >= 50 ms
    EXPECT_EQ(count, 2);
}

TEST(Routine, TimeScaleZeroFreezesScaledWaitsButNotRealTime) {
    Engine e;
    auto& h = e.GetScenes().Create("h").AddComponent<Host>();
    int count = 0;
    e.GetClock().SetTimeScale(0);
    h.StartRoutine(Counter(count, 0.5));
    e.AdvanceSeconds(2);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(e.GetClock().UnscaledTime(), 2.0, 0.02);
    e.GetClock().SetTimeScale(1);
    // The 2 s spent frozen did not shorten the 0.5 s wait, so these 0.6 s have to cover all of it.
    e.AdvanceSeconds(0.6);
    EXPECT_EQ(count, 2);
}

TEST(Routine, DeactivationStopsRoutinesButTheHandleStaysSet) {
    Engine e;
    auto& o = e.GetScenes().Create("h");
    auto& h = o.AddComponent<Host>();
    int ticks = 0;
    RoutineHandle handle = h.StartRoutine(Forever(ticks));
    e.RunFrames(2);
    EXPECT_EQ(ticks, 3);
    h.SetEnabled(false);  // disabling does not stop it
    e.Step();
    EXPECT_EQ(ticks, 4);
    o.SetActive(false);
    e.RunFrames(3);
    EXPECT_EQ(ticks, 4);
    // A set handle tells that a routine was started, not that it still runs; IsRunning answers
    // that.
    EXPECT_TRUE(handle);
    EXPECT_FALSE(handle.IsRunning());
    // Starting on an inactive object is refused.
    Console::StartCapture();
    EXPECT_FALSE(h.StartRoutine(Forever(ticks)));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "inactive"));
    Console::StopCapture();
}

TEST(Routine, NestedRoutineRunsInsideItsParent) {
    Engine e;
    auto& h = e.GetScenes().Create("h").AddComponent<Host>();
    std::vector<int> log;
    h.StartRoutine(Outer(log));
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    e.Step();
    // The parent goes on in the frame its child ends, so 3 and 4 come from one step.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(e.GetScheduler().RunningCount(), 0u);
}

TEST(Routine, EndOfFrameResumesInTheSameFrame) {
    Engine e;
    auto& h = e.GetScenes().Create("h").AddComponent<Host>();
    int done = 0;
    // The counter is a parameter because parameters are kept in the coroutine frame, whereas
    // lambda captures stay in the lambda object.
    auto r = [](int& d) -> Routine {
        co_await EndOfFrame();
        d++;
    };
    h.StartRoutine(r(done));
    uint64_t frame = e.GetClock().FrameCount();
    e.Step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(e.GetClock().FrameCount(), frame + 1);
}

TEST(Task, CompletionOnMainThreadResumesInline) {
    Engine e;
    TaskCompletionSource<int> tcs;
    Task<int> doubled = Twice(tcs.GetTask());
    doubled.Start();
    EXPECT_FALSE(doubled.IsCompleted());
    tcs.SetResult(21);
    // No step runs in between: setting 21 resumes Twice inside the call and gives 42. A source can
    // be completed once, so another result throws.
    ASSERT_TRUE(doubled.IsCompleted());
    EXPECT_EQ(doubled.Result(), 42);
    EXPECT_THROW(tcs.SetResult(1), std::logic_error);
}

TEST(Task, CompletionFromAnotherThreadContinuesOnTheMainThread) {
    Engine e;
    auto& h = e.GetScenes().Create("h").AddComponent<Host>();
    TaskCompletionSource<int> tcs;
    int out = 0;
    h.StartRoutine(AwaitTask(tcs.GetTask(), out));
    // Joining first makes sure the result is already set, so a zero in out shows that the
    // continuation waits for the main thread.
    std::thread([&] { tcs.SetResult(7); }).join();
    EXPECT_EQ(out, 0);  // posted, not run on the worker
    e.Step();
    EXPECT_EQ(out, 7);
}

TEST(Task, FireAndForgetLogsFaults) {
    Engine e;
    Console::StartCapture();
    FireAndForget(Throws(), "Loading task");
    e.RunFrames(2);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Loading task failed: boom"));
    Console::StopCapture();
}

TEST(Task, PendingFramesAreReleasedAtShutdown) {
    // LeakSanitizer guards this: frames waiting on a never-completed source must not leak.
    if (!LeakCheckerRuns()) GTEST_SKIP() << "only the leak checker of the asan build sees this fault";
    // Deleted only after the engine is gone, so the waiting frames have to be released by then and
    // not through the source.
    auto* tcs = new TaskCompletionSource<int>();
    {
        Engine e;
        Task<int> t = Twice(tcs->GetTask());
        t.Start();
        auto delayed = DelayRealtime(100);
        delayed.Start();
    }
    delete tcs;
}

TEST(Task, FireAndForgetOfANeverFinishingTaskDoesNotLeak) {
    // LeakSanitizer guards this: the fault logger must not keep its own task alive.
    if (!LeakCheckerRuns()) GTEST_SKIP() << "only the leak checker of the asan build sees this fault";
    // This source never completes; deleting it at the end keeps it from being reported as a leak
    // itself.
    auto* tcs = new TaskCompletionSource<void>();
    {
        Engine e;
        auto waits = [](Task<void> t) -> Task<void> { co_await t; };
        FireAndForget(waits(tcs->GetTask()), "waiting");
        e.Step();
    }
    delete tcs;
}
