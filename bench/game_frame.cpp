// One frame of world 1 at its fullest: every tile unlocked, every helper of every storage hired at
// its highest level and on its rounds, the HUD up, and the player walking back and forth over a
// panel. On the shipped world and the generated bigger ones (see BenchWorlds.h); sim_per_wall is
// game seconds per wall second at 60 frames a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/BenchWorlds.h"
#include "engine/Engine.h"
#include "engine/Joystick.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "game/boot/GameDataLoader.h"
#include "game/boot/SystemLoader.h"
#include "game/content/WorldScene.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/StorageDatabase.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/data/TileDatabase.h"
#include "game/data/WorldDatabase.h"
#include "game/play/FidgetStorage.h"
#include "game/play/NPCInput.h"
#include "game/tl/EventBroadcaster.h"
#include "game/tl/ObjectPoolNonMB.h"
#include "game/ui/UIController.h"
#include "game/world/World.h"

namespace {

engine::EngineConfig Config(const std::filesystem::path& resources) {
    engine::EngineConfig config;
    config.resourcesDir = resources;
    return config;
}

// The highest level a helper's price chain reaches (the level after its last priced step).
int HighestHelperLevel(const StorageUpgradeDatabase& upgrades, int storageId, int helper) {
    int level = 0;
    while (level < 100 && upgrades.GetNPCUpgradeCost(storageId, helper, level + 1) != StorageUpgradeDatabase::PRICE_MAX)
        ++level;
    return level;
}

// The boot's tables and saved game, then every tile and helper as the fullest game has them.
void FullProgress() {
    DatabaseCenter::Clear();
    Orvane::TL::EventBroadcaster::Clear();
    Orvane::TL::ObjectPoolNonMB::Clear();
    engine::StateSnapshot::Clear();
    SystemLoader::LoadDatabase().StartTask();
    GameDataLoader().StartTask();
    auto* world = DatabaseCenter::Get<WorldDatabase>();
    for (const TileData& row : DatabaseCenter::Get<TileDatabase>()->GetEveryTileDataIn(1)->Rows()) world->TileUnlocked(1, row.id);
    auto* storages = DatabaseCenter::Get<StorageDatabase>();
    auto* upgrades = DatabaseCenter::Get<StorageUpgradeDatabase>();
    for (int storageId : {10101, 10201, 10301}) {
        storages->GetStorageData(storageId);
        for (int helper = 0; helper < StorageData::POPIT_GROUPS_COUNT; ++helper)
            storages->UpdateHelperLevel(storageId, helper, HighestHelperLevel(*upgrades, storageId, helper));
    }
}

void FullWorldFrame(benchmark::State& state, const std::filesystem::path& resources) {
    engine::Engine e(Config(resources));
    FullProgress();
    e.GetScenes().Register("0826_internal", &BuildWorldScene);
    engine::Scene* scene = e.GetScenes().LoadNow("0826_internal");
    e.GetScenes().SetActiveScene(*scene);
    e.AdvanceSeconds(3);  // generated, buildings up, helpers placed and walking
    World* world = e.GetScenes().FindObjectOfType<World>();
    engine::Joystick* joystick = engine::Joystick::Active();
    if (!world || !world->IsGenerated || !joystick) {
        state.SkipWithError("world 1 did not start");
        return;
    }
    if (!e.GetScenes().FindObjectOfType<UIController>()) {
        state.SkipWithError("the HUD is missing");
        return;
    }
    int walking = 0;
    for (NPCInput* helper : e.GetScenes().FindObjectsOfType<NPCInput>()) walking += helper->HasTrip() ? 1 : 0;
    state.counters["helpers"] = walking;
    state.counters["objects"] = static_cast<double>(e.GetScenes().ObjectCount());
    state.counters["tiles"] = static_cast<double>(world->Tiles().size());

    // North over the start panel and back, turning every second.
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0) joystick->OverrideDirection({0, (frame / 60) % 2 ? -1.0f : 1.0f});
        e.Step();
    }
    state.counters["sim_per_wall"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60, benchmark::Counter::kIsRate);
    DatabaseCenter::Clear();
}

}  // namespace

int main(int argc, char** argv) {
    return RunWorldBenchmarks(argc, argv,
                              {{"BM_FullWorldFrame", [](auto* b) { return b->Unit(benchmark::kMicrosecond)->UseRealTime(); }}},
                              {&FullWorldFrame});
}
