/*
 * Holds the saved worlds by id and moves them between the save file and the game. The constructor
 * loads them or makes world 1, then registers with GameSaver; the destructor takes that back. A
 * change runs through Find to the world's own method and then to Changed, which asks GameSaver for
 * a save and writes directly when that is refused. GameConfig has to be in DatabaseCenter before
 * this is built whenever world 1 must be made.
 */
#include "game/data/WorldDatabase.h"

#include <set>

#include "engine/Console.h"
#include "engine/FileIO.h"
#include "engine/Format.h"
#include "engine/SaveJson.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameConfig.h"
#include "game/data/GameSaver.h"
#include "game/data/SaveFiles.h"
#include "game/data/TableError.h"

WorldDatabase::WorldDatabase() {
    bool loaded = Load();
    if (!loaded || !GetWorldData(1)) {
        // Our writer always lists world 1; a list without it gets a fresh one beside the others.
        if (loaded) engine::Console::Warning("The saved worlds have no world 1; it starts with the starting tiles");
        WorldData world;
        world.id = 1;
        for (int tile : GetStartingTiles()) world.Unlock(tile);
        _worldDataDictionary.emplace(world.id, std::move(world));
        engine::AtomicWriteBatch batch;  // landed by the background writer while the loading goes on
        Save();
    }
    // Registering comes last because GetStartingTiles may throw. The destructor does not run for
    // an object whose constructor threw, so an earlier registration would never be undone.
    GameSaver::Register(*this, GameSaver::Order::World);
}

WorldDatabase::~WorldDatabase() { GameSaver::Unregister(*this); }

bool WorldDatabase::HasShape(const engine::Json& value) {
    // A list of world objects with distinct numeric ids, their members of their kinds.
    if (!value.is_array()) return false;
    std::set<int> ids;
    for (const engine::Json& world : value) {
        int id = 0;
        if (!world.is_object() || !world.contains("id") || !engine::SaveJson::Get(world["id"], id)) return false;
        // Ids must differ because Load inserts with emplace, which keeps the first world of an id
        // and would silently drop a second.
        if (!ids.insert(id).second || !WorldData::HasShape(world)) return false;
    }
    return true;
}

bool WorldDatabase::Load() {
    auto saved = SaveFiles::Load(SAVE_ID, &HasShape);
    if (!saved) return false;
    // Cleared only once a usable list is in hand, so a failed load keeps the worlds in memory.
    // Pointers from GetWorldData do not survive this.
    _worldDataDictionary.clear();
    for (const engine::Json& item : *saved) {
        WorldData world = WorldData::FromJson(item);
        _worldDataDictionary.emplace(world.id, std::move(world));
    }
    return true;
}

void WorldDatabase::Save() const {
    engine::Json list = engine::Json::array();
    for (const auto& [id, world] : _worldDataDictionary) list.push_back(world.ToJson());
    SaveFiles::Save(SAVE_ID, list);
}

bool WorldDatabase::SaveFileExists() { return SaveFiles::Exists(SAVE_ID); }

std::vector<int> WorldDatabase::GetStartingTiles() {
    const GameConfig* config = DatabaseCenter::Get<GameConfig>();
    if (!config) throw TableError("The starting tiles need the GameConfig table, which is not registered");
    std::optional<std::string> text = config->GetString("tile", "start_tile");
    if (!text) throw TableError("The game config has no starting tiles (tile/start_tile)");
    std::vector<int> tiles;
    size_t start = 0;
    // Cuts one piece per pass: in "12 7" the space at 2 gives "12" and moves start to 3, then no
    // space is left and "7" ends the loop. An empty text, a doubled space or one at either end
    // yields an empty piece and throws.
    while (true) {
        size_t space = text->find(' ', start);
        std::string_view piece = std::string_view(*text).substr(start, space == std::string::npos ? std::string::npos : space - start);
        auto id = piece.empty() ? std::nullopt : engine::ParseInt(piece);
        if (!id) throw TableError("The starting tiles '" + *text + "' hold '" + std::string(piece) + "', which is not a tile id");
        tiles.push_back(*id);
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return tiles;
}

const WorldData* WorldDatabase::GetWorldData(int worldId) const {
    auto it = _worldDataDictionary.find(worldId);
    return it == _worldDataDictionary.end() ? nullptr : &it->second;
}

// The operation is the caller's name, used only in the log line. Unlike GetWorldData, this reports
// a missing world and allows changes to a found one.
WorldData* WorldDatabase::Find(int worldId, const char* operation) {
    auto it = _worldDataDictionary.find(worldId);
    if (it != _worldDataDictionary.end()) return &it->second;
    engine::Console::Error(engine::Format("{0}: there is no saved world {1}", operation, worldId));
    return nullptr;
}

TileState WorldDatabase::GetTileState(int worldId, int tileId) const {
    const WorldData* world = GetWorldData(worldId);
    if (!world) {
        engine::Console::Error(engine::Format("GetTileState: there is no saved world {0}", worldId));
        return {tileId, 0, false};
    }
    return {tileId, world->CoinPaidInto(tileId), world->IsUnlocked(tileId)};
}

void WorldDatabase::TileUnlocked(int worldId, int id) {
    WorldData* world = Find(worldId, "TileUnlocked");
    if (!world) return;
    world->Unlock(id);
    // The purchase is finished, so its payment entry goes; coinPaid is meant for unfinished ones
    // only.
    world->RemoveCoinPaid(id);
    Changed();
}

void WorldDatabase::CoinPaid(int worldId, int id, int amount) {
    WorldData* world = Find(worldId, "CoinPaid");
    if (!world) return;
    // The amount is the total paid into the tile so far, since SetCoinPaid overwrites the old
    // value.
    world->SetCoinPaid(id, amount);
    Changed();
}

void WorldDatabase::Changed() {
    // A false result means that no save was scheduled, so the change is written here at once.
    if (!GameSaver::RequestProgressSave()) Save();
}
