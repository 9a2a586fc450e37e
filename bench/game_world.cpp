// World 1: its generation from the tables and the world scene, and helper routes across the
// whole world with every tile unlocked. On the shipped world and the generated bigger ones (see
// BenchWorlds.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>

#include "bench/BenchWorlds.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "game/content/WorldScene.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameConfig.h"
#include "game/data/TileData.h"
#include "game/data/TileDatabase.h"
#include "game/data/WorldDatabase.h"
#include "game/tl/EventBroadcaster.h"
#include "game/world/IPlacedObject.h"
#include "game/world/IPopItPanel.h"
#include "game/world/IslandObject.h"
#include "game/world/IslandTile.h"
#include "game/world/World.h"
#include "game/world/WorldGenerator.h"
#include "game/world/WorldPathFinder.h"

namespace {

// Stand-ins for the placed objects, used only for kinds the scene brings no templates of.
struct Group : IPopItGroup {
    explicit Group(int id_) : id(id_) {}
    int id;
    int Id() const override { return id; }
    void AddPopIt(IPopItPanel&) override {}
    void OnPopItActivated(IPopItPanel&) override {}
};
struct Panel : engine::Component, IPopItPanel {
    ENGINE_COMPONENT(Panel)
    int popItId = 0;
    int PopItId() const override { return popItId; }
    // Integer division drops the last two digits, so panels of one hundred share a group: 10401
    // and 10402 both give 10401.
    int GroupId() const override { return popItId / 100 * 100 + 1; }
    void Initialize() override {}
    void AddAdjacentPanel(IPopItPanel&) override {}
    std::unique_ptr<IPopItGroup> CreateGroup() const override { return std::make_unique<Group>(GroupId()); }
};
struct Building : engine::Component, IPlacedObject {
    ENGINE_COMPONENT(Building)
    TileType kind = TileType::Store;
    int id = 0;
    TileType PlacedOn() const override { return kind; }
    int PlacedObjectId() const override { return id; }
};

// Each list is filled only when it is empty, so templates the scene brought are kept. This has to
// happen before the generator runs.
void AddStandIns(WorldGenerator& generator) {
    engine::Scenes& scenes = engine::Scenes::Current();
    if (generator.popItTemplates.empty())
        for (int id : {10201, 10301, 10401, 10402, 10501, 10601, 10701, 10702, 10801, 10901, 11001, 11002}) {
            engine::SceneObject& root = scenes.CreateTemplate("Panel");
            root.AddComponent<Panel>().popItId = id;
            generator.popItTemplates.emplace_back(root);
        }
    // The three kinds share the same ids, so a building is told apart by its kind together with
    // its id.
    auto buildings = [&](std::vector<engine::Ref<IslandObject>>& list, TileType kind) {
        if (!list.empty()) return;
        for (int id : {10101, 10201, 10301}) {
            engine::SceneObject& root = scenes.CreateTemplate("Building");
            auto& building = root.AddComponent<Building>();
            building.kind = kind;
            building.id = id;
            // The list refers to the IslandObject, while the id and kind sit in the Building on
            // the same scene object.
            list.emplace_back(root.AddComponent<IslandObject>());
        }
    };
    buildings(generator.storeTemplates, TileType::Store);
    buildings(generator.storageTemplates, TileType::Storage);
    buildings(generator.minigameTemplates, TileType::Minigame);
}

engine::EngineConfig Config(const std::filesystem::path& resources) {
    engine::EngineConfig config;
    config.resourcesDir = resources;
    return config;
}

// The tables as the boot registers them; every tile unlocked when asked.
void RegisterTables(bool everyTileUnlocked) {
    // These stores are reached statically and outlive an engine, so whatever an earlier run left
    // is dropped before new tables are registered.
    DatabaseCenter::Clear();
    Orvane::TL::EventBroadcaster::Clear();
    engine::StateSnapshot::Clear();
    DatabaseCenter::Register(std::make_shared<GameConfig>());
    auto tiles = std::make_shared<TileDatabase>();
    DatabaseCenter::Register(tiles);
    auto saved = std::make_shared<WorldDatabase>();
    // The unlocks are written into the save table before it is registered, and so before the world
    // scene is loaded.
    if (everyTileUnlocked)
        for (const TileData& row : tiles->GetEveryTileDataIn(1)->Rows()) saved->TileUnlocked(1, row.id);
    DatabaseCenter::Register(saved);
}

// The world scene built and ready to start; generation runs in the next frame.
World& LoadWorldScene(engine::Engine& e) {
    e.GetScenes().Register("0826_internal", &BuildWorldScene);
    engine::Scene* scene = e.GetScenes().LoadNow("0826_internal");
    e.GetScenes().SetActiveScene(*scene);
    // Both lookups are dereferenced unchecked: the scene must hold a WorldGenerator and a World.
    // The templates go in now because the next frame already generates.
    AddStandIns(*e.GetScenes().FindObjectOfType<WorldGenerator>());
    return *e.GetScenes().FindObjectOfType<World>();
}

void GenerateWorld1(benchmark::State& state, const std::filesystem::path& resources) {
    for (auto _ : state) {
        // Everything but GenerateWorld runs with the clock stopped, as a new engine, tables and
        // scene are needed for each iteration.
        state.PauseTiming();
        {
            engine::Engine e(Config(resources));
            RegisterTables(false);
            World& world = LoadWorldScene(e);
            WorldGenerator& generator = *world.worldGenerator;
            // Declared after the engine, so the maps are destroyed before it when the block ends.
            WorldMaps maps;
            // The generator is set up and called directly instead of through a frame, which lets
            // the call be timed alone and fills maps that can be counted here.
            generator.Setup(world.worldId, maps);
            state.ResumeTiming();
            bool generated = generator.GenerateWorld();
            state.PauseTiming();
            if (!generated) state.SkipWithError("world 1 did not generate");
            state.counters["tiles"] = static_cast<double>(maps.tiles.size());
        }
        // The inner block has closed by now, so the engine and its world are gone before the
        // tables they used are cleared.
        DatabaseCenter::Clear();
        state.ResumeTiming();
    }
}
// From the spawn (the table's first tile) to the farthest tile a helper can reach: on the shipped
// world the far corner of island 3, over both bridges (14 cells); on a generated one the far
// corner of its last copy, over the land bridges between the copies (55 cells at 4x, 137 at 16x).
void CalculatePathAcrossTheWorld(benchmark::State& state, const std::filesystem::path& resources) {
    engine::Engine e(Config(resources));
    RegisterTables(true);
    World& world = LoadWorldScene(e);
    // This one frame runs the generation, without which there would be no tiles to route over.
    e.Step();
    if (!world.IsGenerated) {
        state.SkipWithError("world 1 did not generate");
        return;
    }
    WorldPathFinder& finder = *world.Owner().GetComponent<WorldPathFinder>();
    const auto& rows = DatabaseCenter::Get<TileDatabase>()->GetEveryTileDataIn(1)->Rows();
    // Needs at least one row in the table; front() on an empty one is undefined.
    const Vector2Int spawn = rows.front().coords;
    std::vector<Vector2Int> targets;
    for (const TileData& row : rows) targets.push_back(row.coords);
    // Distance in grid steps along both axes: from (2, 3) to (5, -1) it is 3 + 4 = 7.
    auto distance = [&](Vector2Int c) { return std::abs(c.x - spawn.x) + std::abs(c.y - spawn.y); };
    // Farthest first. The stable sort keeps table order among equal distances, so the same target
    // is picked on every run.
    std::stable_sort(targets.begin(), targets.end(), [&](Vector2Int a, Vector2Int b) { return distance(a) > distance(b); });
    engine::Vec3 from = world.GetPosition(spawn), to;
    std::optional<std::vector<engine::Vec3>> route;
    for (Vector2Int target : targets) {
        to = world.GetPosition(target);
        // An empty result means no route, so the search moves on to the next nearer tile. The
        // first success ends it and leaves "to" on that tile, which the timed loop then uses.
        if ((route = finder.CalculatePath(from, to))) break;
    }
    if (!route) {
        state.SkipWithError("no route across world 1");
        return;
    }
    state.counters["cells"] = static_cast<double>(route->size());
    // The route is known to exist, so each iteration repeats one successful search between the
    // same two points.
    for (auto _ : state) {
        auto path = finder.CalculatePath(from, to);
        benchmark::DoNotOptimize(path);
    }
    DatabaseCenter::Clear();
}

}  // namespace

int main(int argc, char** argv) {
    auto micros = [](benchmark::internal::Benchmark* b) { return b->Unit(benchmark::kMicrosecond); };
    // The names and the functions are given in the same order; a benchmark added to one list needs
    // its partner at the same place in the other.
    return RunWorldBenchmarks(argc, argv, {{"BM_GenerateWorld1", micros}, {"BM_CalculatePathAcrossTheWorld", micros}},
                              {&GenerateWorld1, &CalculatePathAcrossTheWorld});
}
