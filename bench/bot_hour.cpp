// The bot's first hour on a fresh world, headless: simulated seconds per wall second (the
// counter sim_per_wall). Every repetition is a fresh hour: a new data folder, and none of the
// game's process-wide registries left from the run before. With the ads on (every load fills, the
// patient viewer; the bot watches the videos it asks for), and, for their cost, with networks
// that fill nothing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/Options.h"
#include "app/Program.h"
#include "engine/DateTime.h"
#include "engine/StateSnapshot.h"
#include "game/data/DatabaseCenter.h"
#include "game/tl/EventBroadcaster.h"
#include "game/tl/ObjectPool.h"
#include "game/tl/ObjectPoolNonMB.h"
#include "platform/DeviceProfile.h"

namespace fs = std::filesystem;

static void BM_BotHour(benchmark::State& state) {
    constexpr double Hour = 3600;
    double simulated = 0, wall = 0;
    const bool noFill = state.range(0) == 0;
    fs::path profile = fs::temp_directory_path() / "popit-bench-bot-hour-no-fill.json";
    if (noFill) {
        std::FILE* f = std::fopen(profile.c_str(), "w");
        if (f) {
            std::fputs(R"({"ads": {"interstitial": {"fill": 0}, "rewarded": {"fill": 0}, "banner": {"fill": 0}}})", f);
            std::fclose(f);
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::path data = fs::temp_directory_path() / "popit-bench-bot-hour";
        fs::remove_all(data);
        DatabaseCenter::Clear();
        Orvane::TL::EventBroadcaster::Clear();
        Orvane::TL::ObjectPool::Clear();
        Orvane::TL::ObjectPoolNonMB::Clear();
        engine::StateSnapshot::Clear();
        Options options;
        options.mode = Options::Mode::Headless;
        options.dataDir = data;
        options.resourcesDir = fs::path(POPIT_SOURCE_DIR) / "resources";
        options.seconds = Hour;
        options.bot = true;
        options.logLevel = engine::LogLevel::Error;
        options.now = engine::ParseIso8601("2026-01-01T10:00:00+00:00");
        if (noFill) options.device = profile;
        // The bot's lines go to standard output; the benchmark's report should stay readable.
        std::fflush(stdout);
        int saved = dup(STDOUT_FILENO);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        int status = Program(options).Run();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        close(devNull);
        simulated += Hour;
        if (status != Program::Ok) state.SkipWithError("the run failed");
        fs::remove_all(data);
        state.ResumeTiming();
    }
    state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
    if (noFill) fs::remove(profile);
    platform::DeviceProfile::ResetCurrent();
}
BENCHMARK(BM_BotHour)->ArgName("fill")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
