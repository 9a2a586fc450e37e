// One autosave of world 1 at its fullest (every tile open, the storages holding goods, the
// minigames cooling down): what it costs the main thread (CPU and wall), and apart from it the
// time the background writer takes to land the batch on disk (flushes and renames).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/FullWorld.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Scenes.h"
#include "game/content/WorldScene.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameSaver.h"
#include "game/world/World.h"

namespace fs = std::filesystem;

namespace {

void BM_AutosaveFullWorld(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "popit-bench-XXXXXX").string();
    const fs::path data = ::mkdtemp(pattern.data());
    {
        engine::EngineConfig config = bench::Config();
        config.dataDir = data;
        engine::Engine e(config);
        bench::FullProgress();
        GameSaver& saver = GameSaver::Instance();
        saver.autosaveSeconds = 0;  // only the saves measured here
        e.GetScenes().Register("0826_internal", &BuildWorldScene);
        e.GetScenes().SetActiveScene(*e.GetScenes().LoadNow("0826_internal"));
        e.AdvanceSeconds(3);
        if (!e.GetScenes().FindObjectOfType<World>()) {
            state.SkipWithError("world 1 did not start");
            return;
        }
        engine::WaitForFileWrites();

        double landing = 0;
        for (auto _ : state) {
            saver.Save(GameSaver::SaveMoment::Autosave);
            state.PauseTiming();
            auto start = std::chrono::steady_clock::now();
            engine::WaitForFileWrites();
            landing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            state.ResumeTiming();
        }
        state.counters["landing_ms"] = benchmark::Counter(landing, benchmark::Counter::kAvgIterations);
        DatabaseCenter::Clear();
    }
    fs::remove_all(data);
}
BENCHMARK(BM_AutosaveFullWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
