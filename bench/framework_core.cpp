// Framework core: Core start with the shipped configuration, the priority queue, and main-thread
// dispatch from worker threads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "framework/core/Core.h"
#include "framework/core/utility/ThreadUtility.h"
#include "framework/crosspromo/PriorityQueue/SimplePriorityQueue.h"

namespace {
// Times three core services in isolation, keeping set-up and checks apart from the work where they
// would distort it. The start benchmark needs a live engine before AutoStart, and builds and tears
// it down with the clock paused. The dispatch benchmark posts from workers and drains on the
// benchmark's own thread. The resources folder is derived from this source file's path at compile
// time, two levels up.
std::filesystem::path ShippedResources() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "resources"; }
}  // namespace

// Target: at most 2 ms from the start hook to an initialised Core.
static void BM_CoreStartShippedConfig(benchmark::State& state) {
    engine::EngineConfig config;
    config.resourcesDir = ShippedResources();
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<engine::Engine>(config);
        state.ResumeTiming();
        Strova::Core::AutoStart();
        benchmark::DoNotOptimize(Strova::Core::IsInitialized());
        state.PauseTiming();
        if (!Strova::Core::IsInitialized()) state.SkipWithError("Core did not start");
        // Core is shut down while its engine still exists, and the next iteration then starts from
        // an uninitialised Core.
        Strova::Core::ShutDown(true);
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CoreStartShippedConfig)->Unit(benchmark::kMicrosecond);

static void BM_PriorityQueueEnqueueDequeue100k(benchmark::State& state) {
    constexpr int kItems = 100000;
    std::vector<float> priorities(kItems);
    // A fixed seed gives the same priorities on every run, and drawing them before the loop keeps
    // the generator out of the timing.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> draw(0, 1000);
    for (auto& p : priorities) p = draw(rng);
    for (auto _ : state) {
        Strova::PriorityQueue::SimplePriorityQueue<int> queue;
        for (int i = 0; i < kItems; i++) queue.Enqueue(i, priorities[i]);
        int item = 0;
        while (queue.TryDequeue(item)) benchmark::DoNotOptimize(item);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PriorityQueueEnqueueDequeue100k)->Unit(benchmark::kMillisecond);

static void BM_MainThreadDispatch100kFrom8Threads(benchmark::State& state) {
    constexpr int kThreads = 8, kEach = 12500;
    engine::Engine e;
    Strova::Utility::ThreadUtility::SetMainThreadId();
    for (auto _ : state) {
        std::atomic<int> ran{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; t++)
            threads.emplace_back([&] {
                for (int i = 0; i < kEach; i++) Strova::Utility::ThreadUtility::ExecuteOnMainThread([&] { ran++; });
            });
        // Joining first means all 8 * 12,500 = 100,000 callbacks have been posted before the
        // drain. They hold a reference to this iteration's counter, so they must also run before
        // it goes out of scope.
        for (auto& th : threads) th.join();
        Strova::Utility::ThreadUtility::InvokeAwaitingCallbacks();
        if (ran.load() != kThreads * kEach) state.SkipWithError("callbacks were lost");
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kEach);
}
// Eight posting threads and the main thread's drain: wall time, not the main thread's CPU time.
BENCHMARK(BM_MainThreadDispatch100kFrom8Threads)->Unit(benchmark::kMillisecond)->UseRealTime();
