// Boot data: table reading throughput, the table and saved-game loading tasks on the shipped data,
// and one save of the world progress.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "game/boot/GameDataLoader.h"
#include "game/boot/SystemLoader.h"
#include "game/data/CSVReader.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameConfig.h"
#include "game/data/WorldDatabase.h"

namespace fs = std::filesystem;

namespace {

// The bench binary is built from the source tree; its resources sit beside this folder.
fs::path ShippedResources() { return fs::path(__FILE__).parent_path().parent_path() / "resources"; }

struct ScratchEngine {
    fs::path data;
    std::unique_ptr<engine::Engine> engine;
    ScratchEngine() {
        std::string pattern = (fs::temp_directory_path() / "popit-bench-XXXXXX").string();
        data = ::mkdtemp(pattern.data());
        engine::EngineConfig config;
        config.dataDir = data;
        config.resourcesDir = ShippedResources();
        engine = std::make_unique<engine::Engine>(config);
    }
    ~ScratchEngine() {
        engine.reset();
        DatabaseCenter::Clear();
        fs::remove_all(data);
    }
};

// About 1 MB in the shape of the tile table: integer columns, a quoted note with escapes.
std::string TileTableText(size_t bytes) {
    std::string text =
        "world_id,tile_id,island_id,tile_xy,tile_type,tile_type_value,road,tile_open_coin_count,"
        "tile_open_landCount_count,tile_open_rv_count,//note\n";
    for (int i = 0; text.size() < bytes; ++i)
        text += "1," + std::to_string(101000 + i) + ",1," + std::to_string(1000 + i % 9000) + ",2,10201,600," +
                std::to_string(i * 7) + ",0,0,\"panel<c> group 10201 (0PopIt)\"\r\n";
    return text;
}

void CSVReaderRead(benchmark::State& state) {
    std::string text = TileTableText(1 << 20);
    for (auto _ : state) {
        auto records = CSVReader::Read(text);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(CSVReaderRead)->Unit(benchmark::kMillisecond);

// The boot's LoadDatabase and GameDataLoader tasks over the shipped data, with a saved game present.
void LoadDatabaseAndGameData(benchmark::State& state) {
    ScratchEngine scratch;
    SystemLoader::LoadDatabase database;
    GameDataLoader saved;
    for (auto _ : state) {
        DatabaseCenter::Clear();
        database.StartTask();
        saved.StartTask();
    }
}
BENCHMARK(LoadDatabaseAndGameData)->Unit(benchmark::kMillisecond);

// One save of "world_data" holding 60 unlocked tiles, with its backup and the atomic rename.
void SaveWorldData(benchmark::State& state) {
    ScratchEngine scratch;
    DatabaseCenter::Register(std::make_shared<GameConfig>());
    WorldDatabase world;
    for (int i = 0; i < 57; ++i) world.TileUnlocked(1, 102000 + i);
    world.CoinPaid(1, 103001, 10);
    int paid = 0;
    for (auto _ : state) world.CoinPaid(1, 103001, ++paid);
}
BENCHMARK(SaveWorldData)->Unit(benchmark::kMicrosecond);

}  // namespace
