// The bot's first hour on a fresh world, headless: simulated seconds per wall second (the
// counter sim_per_wall), the hour's CPU seconds (cpu_s: its main thread and the file writer) and
// its peak memory (peak_mib). Every repetition is a fresh hour in a process of its own, forked
// before anything of the game ran: a new data folder, no process-wide registry left from the run
// before, and a peak of its own. The time column is the hour's wall time; the CPU column is the
// benchmark's own (it only waits), so read cpu_s for the hour's. With the ads on (every load
// fills, the patient viewer; the bot watches the videos it asks for), and, for their cost, with
// networks that fill nothing (fill:0).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/Options.h"
#include "app/Program.h"
#include "engine/DateTime.h"

namespace fs = std::filesystem;

namespace {

constexpr double Hour = 3600;

// Runs the hour in the child; its exit status is the program's.
[[noreturn]] void PlayTheHour(const fs::path& data, const fs::path& device) {
    Options options;
    options.mode = Options::Mode::Headless;
    options.dataDir = data;
    options.resourcesDir = fs::path(POPIT_SOURCE_DIR) / "resources";
    options.seconds = Hour;
    options.bot = true;
    options.logLevel = engine::LogLevel::Error;
    options.now = engine::ParseIso8601("2026-01-01T10:00:00+00:00");
    if (!device.empty()) options.device = device;
    // The bot's lines go to standard output; the benchmark's report should stay readable.
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    close(devNull);
    int status = Program(options).Run();
    std::fflush(nullptr);
    _exit(status);
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

static void BM_BotHour(benchmark::State& state) {
    double simulated = 0, wall = 0, cpu = 0, peakMib = 0;
    fs::path profile;
    if (state.range(0) == 0) {
        profile = fs::temp_directory_path() / "popit-bench-bot-hour-no-fill.json";
        std::FILE* f = std::fopen(profile.c_str(), "w");
        if (!f) {
            state.SkipWithError("cannot write the device profile");
            return;
        }
        std::fputs(R"({"ads": {"interstitial": {"fill": 0}, "rewarded": {"fill": 0}, "banner": {"fill": 0}}})", f);
        std::fclose(f);
    }
    for (auto _ : state) {
        fs::path data = fs::temp_directory_path() / "popit-bench-bot-hour";
        fs::remove_all(data);
        std::fflush(nullptr);
        auto start = std::chrono::steady_clock::now();
        pid_t child = fork();
        if (child == 0) PlayTheHour(data, profile);
        int status = 0;
        rusage usage{};
        pid_t waited = child > 0 ? wait4(child, &status, 0, &usage) : -1;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        fs::remove_all(data);
        if (waited != child || !WIFEXITED(status) || WEXITSTATUS(status) != Program::Ok) {
            state.SkipWithError("the run failed");
            break;
        }
        simulated += Hour;
        wall += seconds;
        cpu += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        peakMib = std::max(peakMib, static_cast<double>(usage.ru_maxrss) / 1024.0);  // kilobytes on Linux
    }
    state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
    state.counters["cpu_s"] = state.iterations() > 0 ? cpu / static_cast<double>(state.iterations()) : 0;
    state.counters["peak_mib"] = peakMib;
    if (!profile.empty()) fs::remove(profile);
}
BENCHMARK(BM_BotHour)->ArgName("fill")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
