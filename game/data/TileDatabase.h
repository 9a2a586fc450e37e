#pragma once
#include <map>
#include <unordered_map>
#include <vector>

#include "game/data/CSVReader.h"
#include "game/data/Database.h"
#include "game/data/TileData.h"

// The tiles of one world by id, in the order of the table's rows.
class WorldTileData {
public:
    const TileData* Find(int id) const;
    bool Add(const TileData& tile);  // false when the id is taken
    const std::vector<TileData>& Rows() const { return _rows; }
    size_t Count() const { return _rows.size(); }

private:
    std::vector<TileData> _rows;
    std::unordered_map<int, size_t> _index;
};

// The land tiles of every world and the key tiles that reveal hidden ones.
class TileDatabase : public Database {
public:
    static constexpr const char* TileDataPath = "TileData/tile_data";
    static constexpr const char* TileKeyDataPath = "TileData/tile_key";

    // Reads the shipped tables; throws TableError on bad data.
    TileDatabase();
    TileDatabase(const std::vector<CSVRecord>& tileRows, const std::vector<CSVRecord>& keyRows);

    // Null, with a logged error, when the world has no tiles.
    const WorldTileData* GetEveryTileDataIn(int world) const;
    // An all-zero record, with a logged error, when there is no such tile.
    TileData GetTileData(int world, int id) const;
    // The key tile of tile id, or -1.
    int GetKeyTile(int id) const;
    static Vector2Int ParseCoords(int tileId) { return {tileId % 100, tileId / 100}; }

    const std::map<int, int>& KeyTiles() const { return _tileKeyData; }  // target → key
    std::vector<int> Worlds() const;

private:
    std::map<int, WorldTileData> _worldTileData;
    std::map<int, int> _tileKeyData;
};
