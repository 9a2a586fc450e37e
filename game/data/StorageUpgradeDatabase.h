#pragma once
#include <array>
#include <map>
#include <vector>

#include "game/data/CSVReader.h"
#include "game/data/Database.h"

// One level of a storage: its capacity and the prices of the steps that lead to this level.
struct StorageUpgradeData {
    int32_t capacity = -1;
    int32_t capacityUpCost = -1;
    std::array<int32_t, 3> helperCosts{-1, -1, -1};
};

// Capacity and helper prices of every storage by level ("GameData/upgrade_storage").
class StorageUpgradeDatabase : public Database {
public:
    static constexpr const char* Path = "GameData/upgrade_storage";
    static constexpr int PRICE_RV = 0;    // the step is paid by a rewarded video
    static constexpr int PRICE_MAX = -1;  // there is no further step

    StorageUpgradeDatabase();
    explicit StorageUpgradeDatabase(const std::vector<CSVRecord>& rows);

    // The level's record; an absent storage or level reads as capacity -1 and every cost -1
    // (the maximum is reached), without a log.
    StorageUpgradeData GetUpgradeData(int storageId, int level) const;
    int GetCapacity(int storageId, int level) const { return GetUpgradeData(storageId, level).capacity; }
    int GetCapacityUpgradeCost(int storageId, int level) const { return GetUpgradeData(storageId, level).capacityUpCost; }
    // PRICE_MAX, with a logged error, for a helper index outside 0..2.
    int GetNPCUpgradeCost(int storageId, int npcIndex, int level) const;

    const std::map<int, std::map<int, StorageUpgradeData>>& Storages() const { return _storageUpgradeData; }

private:
    std::map<int, std::map<int, StorageUpgradeData>> _storageUpgradeData;
};
