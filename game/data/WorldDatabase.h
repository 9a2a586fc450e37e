#pragma once
#include <map>
#include <vector>

#include "game/data/Database.h"
#include "game/data/ISaveLoadData.h"
#include "game/data/WorldData.h"

// The saved progress of every world ("world_data"), written on every change: with the game
// running, together with the totals at the end of that frame (the coins paid and the land gained
// must agree with the tiles), else at once. It is also written with every save of GameSaver.
class WorldDatabase : public Database, public ISaveLoadData {
public:
    static constexpr const char* SAVE_ID = "world_data";

    // Loads "world_data"; without one (or when it is unusable and has no good backup) world 1
    // starts with the starting tiles and is saved at once. Throws TableError when the starting
    // tiles of the game config are not a list of ids.
    WorldDatabase();
    ~WorldDatabase() override;

    // Unknown worlds are a caller error: logged, and a locked tile / nothing changed.
    TileState GetTileState(int worldId, int tileId) const;
    void TileUnlocked(int worldId, int id);
    void CoinPaid(int worldId, int id, int amount);

    // "tile"/"start_tile" of the game config: ids separated by single spaces.
    static std::vector<int> GetStartingTiles();
    static bool SaveFileExists();
    // False when the file holds no usable list of worlds (nothing changes then).
    bool Load();
    void Save() const;

    const WorldData* GetWorldData(int worldId) const;
    const std::map<int, WorldData>& Worlds() const { return _worldDataDictionary; }

    static bool HasShape(const engine::Json& value);

    void LoadData() override { Load(); }
    void SaveData() override { Save(); }
    void DeleteData() override {}

private:
    void Changed();

    WorldData* Find(int worldId, const char* operation);

    std::map<int, WorldData> _worldDataDictionary;
};
