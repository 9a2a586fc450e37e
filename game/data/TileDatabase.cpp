/*
 * Turns the rows of two tables into lookups: tiles grouped by world, and a map from a target tile
 * to its key tile. All filling happens in the constructor that takes rows; after it the class
 * offers only const lookups. A repeated tile or target throws there, so a database that exists
 * holds neither. GetEveryTileDataIn and GetTileData log a miss, while GetKeyTile reports it by its
 * result alone.
 */
#include "game/data/TileDatabase.h"

#include "engine/Console.h"
#include "engine/Format.h"
#include "game/data/TableError.h"

const TileData* WorldTileData::Find(int id) const {
    auto it = _index.find(id);
    return it == _index.end() ? nullptr : &_rows[it->second];
}

// The index is filled first, because _rows.size() is then the position the new row is about to
// take. A taken id leaves both containers as they were. Positions survive the growth of _rows, but
// a pointer from Find may not outlive a later Add.
bool WorldTileData::Add(const TileData& tile) {
    if (!_index.emplace(tile.id, _rows.size()).second) return false;
    _rows.push_back(tile);
    return true;
}

TileDatabase::TileDatabase()
    : TileDatabase(CSVReader::ReadResource(TileDataPath), CSVReader::ReadResource(TileKeyDataPath)) {}

TileDatabase::TileDatabase(const std::vector<CSVRecord>& tileRows, const std::vector<CSVRecord>& keyRows) {
    for (const CSVRecord& r : tileRows) {
        TileData tile;
        tile.world = r.GetInt("world_id");
        tile.id = r.GetInt("tile_id");
        tile.roadId = r.GetInt("road");
        tile.openCoinCount = r.GetInt("tile_open_coin_count");
        tile.openLandCount = r.GetInt("tile_open_landCount_count");
        tile.islandId = r.GetInt("island_id");
        tile.openRVCount = r.GetInt("tile_open_rv_count");
        tile.typeValue = r.GetInt("tile_type_value");
        tile.tileType = static_cast<TileType>(r.GetInt("tile_type"));
        int xy = r.GetInt("tile_xy");
        // The column packs both coordinates as y * 100 + x: 1203 gives x = 3 and y = 12.
        tile.coords = {xy % 100, xy / 100};
        // operator[] creates a world at its first row. Ids need to be unique only within their
        // world.
        if (!_worldTileData[tile.world].Add(tile))
            throw TableError(r.Header().source + " line " + std::to_string(r.Line()) + ": tile " +
                             std::to_string(tile.id) + " appears twice in world " + std::to_string(tile.world));
    }
    for (const CSVRecord& r : keyRows) {
        int key = r.GetInt("key_tile_id");
        int target = r.GetInt("target_tile_id");
        // The map is keyed by target, so one key tile may serve several targets, but a target has
        // one key. Worlds are not told apart here.
        if (!_tileKeyData.emplace(target, key).second)
            throw TableError(r.Header().source + " line " + std::to_string(r.Line()) + ": target tile " +
                             std::to_string(target) + " has a key tile already");
    }
}

const WorldTileData* TileDatabase::GetEveryTileDataIn(int world) const {
    auto it = _worldTileData.find(world);
    if (it != _worldTileData.end()) return &it->second;
    engine::Console::Error(engine::Format("No tile data in world {0} found. Return null.", world));
    return nullptr;
}

TileData TileDatabase::GetTileData(int world, int id) const {
    auto it = _worldTileData.find(world);
    if (it != _worldTileData.end())
        if (const TileData* tile = it->second.Find(id)) return *tile;
    engine::Console::Error(engine::Format("No tile data with {0} in world {1} found. Return default data.", id, world));
    return {};
}

int TileDatabase::GetKeyTile(int id) const {
    auto it = _tileKeyData.find(id);
    return it == _tileKeyData.end() ? -1 : it->second;
}

std::vector<int> TileDatabase::Worlds() const {
    std::vector<int> out;
    for (const auto& [world, tiles] : _worldTileData) out.push_back(world);
    return out;
}
