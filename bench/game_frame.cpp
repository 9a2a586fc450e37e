// One frame of world 1 at its fullest: every tile unlocked, every helper of every storage hired at
// its highest level and on its rounds, and the player walking back and forth over a panel.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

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
#include "game/world/World.h"

namespace {

engine::EngineConfig Config() {
    // Built from the source tree: the shipped resources sit beside this folder.
    engine::EngineConfig config;
    config.resourcesDir = std::filesystem::path(__FILE__).parent_path().parent_path() / "resources";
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

void BM_FullWorldFrame(benchmark::State& state) {
    engine::Engine e(Config());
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
    int walking = 0;
    for (NPCInput* helper : e.GetScenes().FindObjectsOfType<NPCInput>()) walking += helper->HasTrip() ? 1 : 0;
    state.counters["helpers"] = walking;
    state.counters["objects"] = static_cast<double>(e.GetScenes().ObjectCount());

    // North over the start panel and back, turning every second.
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0) joystick->OverrideDirection({0, (frame / 60) % 2 ? -1.0f : 1.0f});
        e.Step();
    }
    DatabaseCenter::Clear();
}
BENCHMARK(BM_FullWorldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
