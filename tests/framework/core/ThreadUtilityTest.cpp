/*
 * Checks how work crosses threads in both directions. Callbacks handed over by a worker wait in a
 * queue until the main thread pumps it, through an engine step or a direct call, while those from
 * the main thread run at once. The main thread has to register its id first, as that decides which
 * path is taken. The other tests start named workers and read from the captured log how the work
 * ended, joining each worker before they look.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/utility/ThreadUtility.h"

using namespace Strova;
using Strova::Utility::ThreadUtility;
using engine::Console;
using engine::LogLevel;

TEST(ThreadUtility, CallbacksFromManyThreadsRunOnceEachOnTheMainThread) {
    engine::Engine e;
    ThreadUtility::SetMainThreadId();
    const auto mainId = std::this_thread::get_id();
    constexpr int kThreads = 8, kEach = 500;
    std::atomic<int> ran{0};
    std::atomic<int> offMain{0};
    // One counter per callback, because a lost one and a doubled one would cancel out in the
    // total. Worker 2 at i = 3 owns slot 2 * 500 + 3 = 1003, so no two callbacks share a slot.
    std::vector<std::atomic<int>> runs(kThreads * kEach);
    std::atomic<bool> producing{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            EXPECT_FALSE(ThreadUtility::IsMainThread());
            for (int i = 0; i < kEach; i++) {
                const int slot = t * kEach + i;
                // The slot is captured by value since the loop has moved on by the time the
                // callback runs.
                ThreadUtility::ExecuteOnMainThread([&, slot, mainId] {
                    if (std::this_thread::get_id() != mainId) offMain++;
                    runs[slot]++;
                    ran++;
                });
            }
        });
    }
    // Frames pump the queue while the workers are still adding to it.
    std::thread stopper([&] {
        for (auto& th : threads) th.join();
        producing = false;
    });
    while (producing) e.Step();
    stopper.join();
    // Callbacks added after the loop's last step took its share would still be waiting, so one
    // more step empties the queue.
    e.Step();
    EXPECT_EQ(ran.load(), kThreads * kEach);
    EXPECT_EQ(offMain.load(), 0);
    for (int i = 0; i < kThreads * kEach; i++) ASSERT_EQ(runs[i].load(), 1) << "callback " << i;
}

TEST(ThreadUtility, MainThreadRunsAtOnceWorkersWaitForThePump) {
    engine::Engine e;
    ThreadUtility::SetMainThreadId();
    bool now = false;
    ThreadUtility::ExecuteOnMainThread([&] { now = true; });
    EXPECT_TRUE(now);

    std::atomic<int> ran{0};
    // The worker is joined before the check, so its callback has been handed over by then. A count
    // of 0 therefore means it is waiting, not that the thread was slow.
    std::thread([&] { ThreadUtility::ExecuteOnMainThread([&] { ran++; }); }).join();
    EXPECT_EQ(ran.load(), 0);
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(ThreadUtility::WasDispatched());
    ThreadUtility::ExecuteOnMainThread(nullptr);  // nothing to run, no error
}

namespace {
engine::Task<void> Completes() { co_return; }
// The co_return is not reached, but it makes this function a coroutine. Without it the exception
// would leave the call itself instead of passing through the task's promise.
engine::Task<void> Cancels() {
    throw OperationCanceledException();
    co_return;
}
}  // namespace

TEST(ThreadUtility, WorkerThreadsLogHowTheirWorkEnded) {
    struct Case {
        const char* name;
        std::function<void()> target;
        const char* result;
        const char* error;  // an expected error line, or null
    };
    const Case cases[] = {
        {"ok", [] {}, "Success", nullptr},
        {"boom", [] { throw std::runtime_error("bad value"); }, "Unexpected error", "Exception while executing thread:\nbad value"},
        {"abort", [] { throw ThreadAbortException(); }, "Aborted", "Thread aborted while executing abort"},
        {"nested",
         [] {
             try {
                 throw ThreadAbortException();
             } catch (...) {
                 // This has to run inside the catch block, where the abort is the current
                 // exception and can be stored in the outer one. The outer type is an ordinary
                 // runtime_error, so the expected result shows that the nested exception is
                 // examined too.
                 std::throw_with_nested(std::runtime_error("outer"));
             }
         },
         "Aborted with nested exception", "Thread aborted with nested exception while executing nested"},
    };
    for (const auto& c : cases) {
        Console::StartCapture();
        // A default id stands for no thread, so it also serves as the mark for a callback that did
        // not run.
        std::thread::id callbackThread;
        auto worker = ThreadUtility::RunMethodInThread(c.name, c.target, [&] { callbackThread = std::this_thread::get_id(); });
        // Joining first makes the worker's write to the plain id variable visible here and lets
        // its result line reach the capture. The callback is expected in every case, including
        // those where the target throws.
        worker.Join();
        Console::StopCapture();
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, std::string("[Thread / ") + c.name + "] Started")) << c.name;
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, std::string("[Thread / ") + c.name + "] Result: " + c.result))
            << c.name;
        if (c.error) {
            EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, c.error)) << c.name;
        }
        EXPECT_NE(callbackThread, std::thread::id()) << c.name;
        EXPECT_NE(callbackThread, std::this_thread::get_id()) << "the callback runs on the worker";
    }

    Console::StartCapture();
    // A null target is reported in the log, and the returned worker can still be joined.
    ThreadUtility::RunMethodInThread("none", nullptr).Join();
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Target method passed to the thread is null"));
}

TEST(ThreadUtility, AsyncWorkWaitsForTheTask) {
    engine::Engine e;
    struct Case {
        const char* name;
        std::function<engine::Task<void>()> target;
        const char* result;
    };
    // The result must describe the finished task and not merely the call that created it. A
    // cancelled task has its own wording, apart from the unexpected errors of the synchronous
    // runner.
    const Case cases[] = {
        {"async-ok", [] { return Completes(); }, "Success"},
        {"async-cancel", [] { return Cancels(); }, "Async task cancelled."},
    };
    for (const auto& c : cases) {
        Console::StartCapture();
        ThreadUtility::RunMethodInThreadAsync(c.name, c.target).Join();
        Console::StopCapture();
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, std::string("[Thread / ") + c.name + "] Result: " + c.result))
            << c.name;
    }
}
