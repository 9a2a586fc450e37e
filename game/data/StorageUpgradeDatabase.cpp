/*
 * Indexes the upgrade rows by storage and then by level, and answers lookups with copies. A
 * missing row reads as -1 throughout, the same value as PRICE_MAX, so callers recognize the last
 * level without a separate test.
 */
#include "game/data/StorageUpgradeDatabase.h"

#include "engine/Console.h"
#include "game/data/TableError.h"

StorageUpgradeDatabase::StorageUpgradeDatabase() : StorageUpgradeDatabase(CSVReader::ReadResource(Path)) {}

StorageUpgradeDatabase::StorageUpgradeDatabase(const std::vector<CSVRecord>& rows) {
    for (const CSVRecord& r : rows) {
        int storageId = r.GetInt("upgrade_storage_group_id");
        int level = r.GetInt("upgrade_storage_level");
        StorageUpgradeData data;
        data.capacity = r.GetInt("upgrade_storage_capacity");
        data.capacityUpCost = r.GetInt("upgrade_storage_capacity_cost");
        data.helperCosts = {r.GetInt("upgrade_storage_npc_1_cost"), r.GetInt("upgrade_storage_npc_2_cost"),
                            r.GetInt("upgrade_storage_npc_3_cost")};
        // Indexing creates the storage's inner map on its first row. Only the pair must be unique:
        // level 2 may occur under several storages, but not twice under one.
        if (!_storageUpgradeData[storageId].emplace(level, data).second)
            throw TableError(r.Header().source + " line " + std::to_string(r.Line()) + ": storage " +
                             std::to_string(storageId) + " level " + std::to_string(level) + " appears twice");
    }
}

StorageUpgradeData StorageUpgradeDatabase::GetUpgradeData(int storageId, int level) const {
    auto storage = _storageUpgradeData.find(storageId);
    // The empty braces build a record from the header's initializers, so every number is -1, not
    // 0, which would mean a rewarded video.
    if (storage == _storageUpgradeData.end()) return {};
    auto row = storage->second.find(level);
    return row == storage->second.end() ? StorageUpgradeData{} : row->second;
}

int StorageUpgradeDatabase::GetNPCUpgradeCost(int storageId, int npcIndex, int level) const {
    if (npcIndex < 0 || npcIndex >= 3) {
        engine::Console::Error("Helper index " + std::to_string(npcIndex) + " of storage " + std::to_string(storageId) +
                               " is out of range");
        return PRICE_MAX;
    }
    // With rows for levels 1 to 5, asking for level 6 gives -1 here without an error.
    return GetUpgradeData(storageId, level).helperCosts[static_cast<size_t>(npcIndex)];
}
