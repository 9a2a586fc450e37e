#pragma once
#include <map>
#include <vector>

#include "game/data/Database.h"
#include "game/data/ISaveLoadData.h"
#include "game/data/StorageData.h"

// The saved levels of every storage ("storage_data"), written on every change: with the game
// running, together with the totals that paid for it at the end of that frame, else at once.
class StorageDatabase : public Database, public ISaveLoadData {
public:
    static constexpr const char* SAVE_ID = "storage_data";
    static constexpr int POPIT_GROUPS_COUNT = StorageData::POPIT_GROUPS_COUNT;

    StorageDatabase();
    ~StorageDatabase() override;

    // The stored record, or a new one that is kept (not saved until it changes).
    StorageData& GetStorageData(int storageId);
    // A storage never fetched, or a helper index outside 0..2, is a caller error: logged, ignored.
    void UpdateCapacityLevel(int storageId, int newLevel);
    void UpdateHelperLevel(int storageId, int helperIdx, int level);

    void Load();
    void Save();

    const StorageData* Find(int storageId) const;
    // Storage ids in the order they were first seen.
    const std::vector<int>& Order() const { return _order; }

    static bool HasShape(const engine::Json& value);

    void LoadData() override { Load(); }
    // Only a change is written: records only looked at stay unsaved.
    void SaveData() override;
    void DeleteData() override {}

private:
    StorageData* Existing(int storageId, const char* operation);
    void Changed();

    bool _changed = false;
    std::map<int, StorageData> _storageData;
    std::vector<int> _order;
};
