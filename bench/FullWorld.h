#pragma once
// World 1 at its fullest, for the benchmarks that run it: the boot's tables and saved game, then
// every tile open (but those kept locked) and every helper of every storage hired at its highest
// level, as the fullest game has them.
#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "engine/Engine.h"
#include "engine/StateSnapshot.h"
#include "game/boot/GameDataLoader.h"
#include "game/boot/SystemLoader.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/StorageDatabase.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/data/TileDatabase.h"
#include "game/data/WorldDatabase.h"
#include "game/tl/EventBroadcaster.h"
#include "game/tl/ObjectPoolNonMB.h"

namespace bench {

inline std::filesystem::path ShippedResources() { return std::filesystem::path(POPIT_SOURCE_DIR) / "resources"; }

inline engine::EngineConfig Config(const std::filesystem::path& resources = ShippedResources()) {
    engine::EngineConfig config;
    config.resourcesDir = resources;
    return config;
}

// The highest level a helper's price chain reaches (the level after its last priced step).
inline int HighestHelperLevel(const StorageUpgradeDatabase& upgrades, int storageId, int helper) {
    int level = 0;
    while (level < 100 && upgrades.GetNPCUpgradeCost(storageId, helper, level + 1) != StorageUpgradeDatabase::PRICE_MAX)
        ++level;
    return level;
}

inline void FullProgress(std::initializer_list<int> locked = {}) {
    DatabaseCenter::Clear();
    Orvane::TL::EventBroadcaster::Clear();
    Orvane::TL::ObjectPoolNonMB::Clear();
    engine::StateSnapshot::Clear();
    SystemLoader::LoadDatabase().StartTask();
    GameDataLoader().StartTask();
    auto* world = DatabaseCenter::Get<WorldDatabase>();
    for (const TileData& row : DatabaseCenter::Get<TileDatabase>()->GetEveryTileDataIn(1)->Rows())
        if (std::find(locked.begin(), locked.end(), row.id) == locked.end()) world->TileUnlocked(1, row.id);
    auto* storages = DatabaseCenter::Get<StorageDatabase>();
    auto* upgrades = DatabaseCenter::Get<StorageUpgradeDatabase>();
    for (int storageId : {10101, 10201, 10301}) {
        storages->GetStorageData(storageId);
        for (int helper = 0; helper < StorageData::POPIT_GROUPS_COUNT; ++helper)
            storages->UpdateHelperLevel(storageId, helper, HighestHelperLevel(*upgrades, storageId, helper));
    }
}

}  // namespace bench
