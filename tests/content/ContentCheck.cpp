/*
 * Checks the loaded tables and scene files and collects every broken rule as a line of text
 * instead of stopping at the first. CheckContent drives it: it scans the raw integer tables,
 * builds the databases, and hands those that could be built to the Check functions, which append
 * to one shared list. A database that fails to build becomes a violation itself, and the checks
 * that need it are skipped. The world check is the largest: it lays the land tiles on a grid and
 * floods along tile edges to prove that places can be reached.
 */
#include "tests/content/ContentCheck.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/Layers.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "game/content/MinigameTemplates.h"
#include "game/content/SceneValues.h"
#include "game/content/WorldLayers.h"
#include "game/play/FidgetBean.h"
#include "game/play/FidgetSoap.h"
#include "game/play/FidgetSoapBlock.h"
#include "game/world/IslandObject.h"
#include "game/world/TutorialController.h"
#include "game/data/CSVReader.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/ExtraCoinDatabase.h"
#include "game/data/GameConfig.h"
#include "game/data/PopItGroupDatabase.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/StorageData.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/data/StoreDatabase.h"
#include "game/data/TableError.h"
#include "game/data/TileDatabase.h"
#include "game/data/WorldDatabase.h"

namespace {

using Violations = std::vector<std::string>;

std::string Str(int v) { return std::to_string(v); }

// Runs make and turns a thrown std::exception into a violation, so that one bad table does not
// hide the faults of the others. The caller gets nullopt and must test for it. T has to be named
// at the call, as it cannot be deduced from a lambda.
template <class T>
std::optional<T> Build(Violations& out, const char* what, const std::function<T()>& make) {
    try {
        return make();
    } catch (const std::exception& e) {
        out.push_back(std::string(what) + " cannot be built: " + e.what());
        return std::nullopt;
    }
}

// Every column but the trailing comments holds an integer in every row; comments come last.
void CheckIntegerTable(Violations& out, const char* path) {
    auto text = engine::Resources::Current().LoadText(path);
    if (!text) {
        out.push_back(std::string(path) + " is missing");
        return;
    }
    auto records = CSVReader::Read(*text, path);
    // The header is taken from the first record, so a table without rows has to end here.
    if (records.empty()) {
        out.push_back(std::string(path) + " has no rows");
        return;
    }
    const CSVHeader& header = records.front().Header();
    bool comment = false;
    // A negative slot marks a comment column; other slots index names. Once a comment column has
    // been seen, each value column after it is reported.
    for (int slot : header.slotOfColumn) {
        if (slot < 0) comment = true;
        else if (comment) out.push_back(std::string(path) + ": column '" + header.names[slot] + "' follows a // column; comments go last");
    }
    for (const CSVRecord& r : records)
        for (const std::string& column : header.names) {
            // The null test comes first because a row may lack the cell. An empty or textual cell
            // holds no int32_t and is reported too.
            const CSVCell* cell = r.Find(column);
            if (!cell || !std::holds_alternative<int32_t>(*cell))
                out.push_back(std::string(path) + " line " + Str(r.Line()) + ": column '" + column + "' is not an integer");
        }
}

// The floods in CheckWorld that start at storages pass through these types only; every other type
// stops them.
bool Walkable(TileType t) {
    return t == TileType::NonType || t == TileType::MinigameUpgrade || t == TileType::Teleport || t == TileType::Airport;
}

// The pop-it group a panel template belongs to: the group id, or the group id + 1 for the
// second resource variant of a mix group.
int GroupOfPanel(int popItId) { return popItId - popItId % 100 + 1; }

// Finds land tiles by coordinates. The pointers lead into the world's own rows, so the grid must
// not outlive them. At returns null for water and for places without a tile.
struct Grid {
    std::map<std::pair<int, int>, const TileData*> cells;  // land tiles only
    const TileData* At(int x, int y) const {
        auto it = cells.find({x, y});
        return it == cells.end() ? nullptr : it->second;
    }
    template <class F>
    void ForNeighbours(const TileData& t, F&& f) const {
        // The arrays are read in pairs: (1,0), (-1,0), (0,1), (0,-1). Diagonal tiles are not
        // neighbours.
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int i = 0; i < 4; ++i)
            if (const TileData* n = At(t.coords.x + dx[i], t.coords.y + dy[i])) f(*n);
    }
};

// The first loop over the rows fills grid, objects and firstLand, and the later passes rely on all
// three. A faulty land tile is reported but still entered, so one fault does not cause a row of
// others. groups and upgrades may be null, which skips just the checks that need them.
void CheckWorld(Violations& out, const TileDatabase& tiles, const std::vector<int>& startTiles,
                const PopItGroupDatabase* groups, const StorageUpgradeDatabase* upgrades) {
    const WorldTileData* world = tiles.GetEveryTileDataIn(1);
    if (!world) {
        out.push_back("tile_data has no tiles in world 1");
        return;
    }
    Grid grid;
    std::set<std::pair<int, int>> allCoords;
    const TileData* firstLand = nullptr;
    std::map<TileType, std::map<int, int>> objects;  // type → type value → tile
    for (const TileData& t : world->Rows()) {
        std::string at = "tile " + Str(t.id);
        // For id 102019: 102019 / 1000 = 102, and 102 % 100 gives island 2; 102019 % 1000 gives
        // seq 19; 102019 / 100000 gives world 1. Seq 0 is refused.
        int island = (t.id / 1000) % 100, seq = t.id % 1000;
        if (t.id / 100000 != t.world || island != t.islandId || seq < 1)
            out.push_back(at + ": its id is not 100000*world + 1000*island + seq (island " + Str(t.islandId) + ")");
        if (t.coords.x < 2 || t.coords.x > 98 || t.coords.y < 2 || t.coords.y > 98)
            out.push_back(at + ": coordinates (" + Str(t.coords.x) + "," + Str(t.coords.y) + ") leave 2..98");
        if (!allCoords.insert({t.coords.x, t.coords.y}).second)
            out.push_back(at + ": another tile has the coordinates (" + Str(t.coords.x) + "," + Str(t.coords.y) + ")");
        int type = static_cast<int>(t.tileType);
        if (type < 0 || type > 9) out.push_back(at + ": tile type " + Str(type) + " is unknown");
        // Water rows answer for their id, coordinates and type, but stay out of the grid. They
        // therefore block every flood, and firstLand skips them.
        if (t.tileType == TileType::Water) continue;
        if (!firstLand) firstLand = &t;
        grid.cells[{t.coords.x, t.coords.y}] = &t;
        bool placesObject = t.tileType == TileType::PopIt || t.tileType == TileType::Store ||
                            t.tileType == TileType::Storage || t.tileType == TileType::Minigame;
        if (placesObject) {
            // Several panels may share a type value, while a store, storage or minigame value may
            // be placed once per type. emplace keeps an existing entry, so after a duplicate the
            // map still names the first tile.
            if (t.tileType != TileType::PopIt && !objects[t.tileType].emplace(t.typeValue, t.id).second)
                out.push_back(at + ": type value " + Str(t.typeValue) + " is placed twice");
            if (t.tileType == TileType::PopIt) objects[t.tileType].emplace(t.typeValue, t.id);
        } else if (t.typeValue != 0) {
            out.push_back(at + ": a tile of type " + Str(type) + " places nothing; its type value must be 0");
        }
        if (t.openLandCount < 0 || t.openCoinCount < 0) out.push_back(at + ": a negative price");
    }

    // Start tiles: at least two (a single id reads as an integer cell), all land, the first land row one of them.
    if (startTiles.size() < 2) out.push_back("tile/start_tile lists fewer than two tiles");
    for (int id : startTiles) {
        const TileData* t = world->Find(id);
        if (!t || t->tileType == TileType::Water) out.push_back("start tile " + Str(id) + " is not a land tile of world 1");
    }
    if (firstLand && std::find(startTiles.begin(), startTiles.end(), firstLand->id) == startTiles.end())
        out.push_back("the first land row of tile_data (" + Str(firstLand->id) + ") is not a start tile");

    // One edge-connected world: the visibility pass only spreads along edges.
    if (firstLand) {
        // Breadth-first flood from the first land row. A tile enters seen when it is queued, not
        // when it is taken out, so it is queued once and the loop ends even where tiles form
        // rings.
        std::set<int> seen{firstLand->id};
        std::deque<const TileData*> open{firstLand};
        while (!open.empty()) {
            const TileData* t = open.front();
            open.pop_front();
            grid.ForNeighbours(*t, [&](const TileData& n) {
                if (seen.insert(n.id).second) open.push_back(&n);
            });
        }
        for (const auto& [xy, t] : grid.cells)
            if (!seen.count(t->id)) out.push_back("tile " + Str(t->id) + " is not edge-connected to the rest of the world");
    }

    // Ids fixed in code.
    for (int shop : {10101, 10201, 10301})
        if (!objects[TileType::Store].count(shop)) out.push_back("shop " + Str(shop) + " is not placed");
    for (int id : {101033, 101018, 101022})
        if (!world->Find(id)) out.push_back("tile " + Str(id) + " is missing");
    // A shop that is not placed has been reported just above, so only its position is tested here.
    auto shop1 = objects[TileType::Store].find(10101);
    if (shop1 != objects[TileType::Store].end() && shop1->second != 101033)
        out.push_back("shop 10101 must stand on tile 101033 so it opens before the scripted portal");

    // Panels: a walkable neighbour, and a group that exists.
    int purchasable = 0;
    for (const auto& [xy, t] : grid.cells) {
        // Start tiles are not bought, so they are left out of the count. The land price check
        // below needs the finished count and therefore has its own loop.
        if (std::find(startTiles.begin(), startTiles.end(), t->id) == startTiles.end()) ++purchasable;
        if (t->tileType != TileType::PopIt) continue;
        bool linked = false;
        grid.ForNeighbours(*t, [&](const TileData& n) { linked |= Walkable(n.tileType); });
        if (!linked) out.push_back("panel " + Str(t->id) + " touches no tile helpers can walk on");
        // Type value 10402 gives 10402 - 2 + 1 = 10401, so both variants of a mix group look up
        // the same definition.
        if (groups && !groups->Groups().count(GroupOfPanel(t->typeValue)))
            out.push_back("panel " + Str(t->id) + ": pop-it group " + Str(GroupOfPanel(t->typeValue)) + " has no definition");
    }
    // A tile cannot count towards its own price, hence the - 1: with 50 purchasable tiles a price
    // of 49 lands passes and 50 is reported.
    for (const auto& [xy, t] : grid.cells)
        if (t->openLandCount > purchasable - 1)
            out.push_back("tile " + Str(t->id) + " needs " + Str(t->openLandCount) + " lands; only " + Str(purchasable - 1) +
                          " others can be bought");

    // Each storage reaches the panels of its groups through walkable tiles.
    for (const auto& [storageId, tileId] : objects[TileType::Storage]) {
        // The id was taken from this world's rows, so Find succeeds and the result can be
        // dereferenced.
        const TileData& storage = *world->Find(tileId);
        std::set<int> reached;
        std::deque<const TileData*> open;
        // The flood starts from the walkable neighbours, because the storage's own type is not
        // walkable. Each storage gets a fresh reached set.
        grid.ForNeighbours(storage, [&](const TileData& n) {
            if (Walkable(n.tileType) && reached.insert(n.id).second) open.push_back(&n);
        });
        while (!open.empty()) {
            const TileData* t = open.front();
            open.pop_front();
            grid.ForNeighbours(*t, [&](const TileData& n) {
                if (Walkable(n.tileType) && reached.insert(n.id).second) open.push_back(&n);
            });
        }
        auto owned = StorageData::GroupsOf(storageId);
        for (const auto& [xy, t] : grid.cells) {
            if (t->tileType != TileType::PopIt) continue;
            if (std::find(owned.begin(), owned.end(), GroupOfPanel(t->typeValue)) == owned.end()) continue;
            bool reachable = false;
            // Panels are not walkable and so never enter reached themselves; a panel counts as
            // reached when one of its four neighbours does.
            grid.ForNeighbours(*t, [&](const TileData& n) { reachable |= reached.count(n.id) > 0; });
            if (!reachable) out.push_back("storage " + Str(storageId) + " cannot reach its panel " + Str(t->id));
        }
        if (groups)
            for (int group : owned)
                if (!groups->Groups().count(group))
                    out.push_back("storage " + Str(storageId) + ": pop-it group " + Str(group) + " has no definition");
        if (upgrades && !upgrades->Storages().count(storageId))
            out.push_back("storage " + Str(storageId) + " has no upgrade rows");
    }

    // Key tiles.
    for (const auto& [target, key] : tiles.KeyTiles()) {
        if (!world->Find(key)) out.push_back("key tile " + Str(key) + " (of " + Str(target) + ") does not exist");
        if (!world->Find(target)) out.push_back("key target " + Str(target) + " does not exist");
        if (std::find(startTiles.begin(), startTiles.end(), target) != startTiles.end())
            out.push_back("start tile " + Str(target) + " cannot wait for a key tile");
        if (key == target) out.push_back("tile " + Str(target) + " is its own key");
    }
}

void CheckUpgrades(Violations& out, const StorageUpgradeDatabase& upgrades) {
    for (const auto& [storage, levels] : upgrades.Storages()) {
        std::string at = "storage " + Str(storage);
        int expected = 1;
        for (const auto& [level, row] : levels) {
            if (level != expected) out.push_back(at + ": levels are not 1, 2, 3, … (found " + Str(level) + ")");
            // Counting resumes from the level found, so a gap is reported once: levels 1, 2, 4, 5
            // give one violation, at 4.
            expected = level + 1;
        }
        if (levels.empty()) continue;
        // Capacity: row 1's price is never read (-1); every later row is a step that exists.
        int lastCapacity = 0;
        // Capacities must rise strictly from row to row. As lastCapacity starts at 0, level 1
        // needs a capacity above 0. A price of 0 is accepted from level 2 on.
        for (const auto& [level, row] : levels) {
            if (row.capacity <= lastCapacity) out.push_back(at + " level " + Str(level) + ": capacity does not grow");
            lastCapacity = row.capacity;
            if (level == 1 && row.capacityUpCost != -1) out.push_back(at + ": level 1 capacity cost must be -1");
            if (level > 1 && row.capacityUpCost < 0)
                out.push_back(at + " level " + Str(level) + ": capacity cost " + Str(row.capacityUpCost) + " before the last level");
        }
        // Helpers: each chain ends with -1 and never goes on after it.
        for (size_t h = 0; h < 3; ++h) {
            // Costs 800, 1500, -1, -1 pass. With 800, -1, 900 the 900 is reported as a price after
            // the end, and with 800, 1500, 900 the chain is reported as having no end. A cost
            // below -1 is reported and does not end the chain.
            bool ended = false;
            for (const auto& [level, row] : levels) {
                int cost = row.helperCosts[h];
                if (cost < -1) out.push_back(at + " level " + Str(level) + ": helper cost " + Str(cost));
                if (ended && cost != -1)
                    out.push_back(at + " level " + Str(level) + ": helper " + Str(int(h) + 1) + " has a price after its -1");
                ended |= cost == -1;
            }
            if (!ended) out.push_back(at + ": the helper " + Str(int(h) + 1) + " chain does not end with -1");
        }
    }
}

// The keys the game reads, each with the kind it reads it as.
void CheckConfig(Violations& out, const GameConfig& config) {
    // The rows are read again in raw form because the declared conf_type is checked as well as the
    // value. One row has to match group, key and type together.
    auto rows = CSVReader::ReadResource(GameConfig::Path);
    auto has = [&](const char* group, const char* key, const char* type) {
        for (const CSVRecord& r : rows)
            if (r.GetString("conf_group") == group && r.GetString("conf_key") == key && r.GetString("conf_type") == type)
                return true;
        return false;
    };
    if (!has("tile", "start_tile", "string")) out.push_back("game_config lacks the string tile/start_tile");
    for (auto [group, key] : {std::pair{"npc", "speed_default"}, {"npc", "speed_upgrade_value"}, {"popit", "king_rate"},
                              {"dimple", "open_rate"}, {"dimple", "gold_rate"}}) {
        if (!has(group, key, "float")) {
            out.push_back(std::string("game_config lacks the float ") + group + "/" + key);
            // GetFloat is called only for a key that has a float row.
            continue;
        }
        float v = config.GetFloat(group, key);
        // The npc keys are speeds and may exceed 1; the others must lie in 0..1, ends included.
        // The std::string makes this a comparison of text, not of pointers.
        if (std::string(group) != "npc" && (v < 0 || v > 1))
            out.push_back(std::string("game_config ") + group + "/" + key + " is not a probability");
    }
}

// The scene content the features rely on: three giant islands of known kinds, one popup per
// shrine, a bean toy of three beans, a soap of slices of "Soap" pieces, tutorial tiles that exist.
void CheckFeatures(Violations& out, const TileDatabase* tiles, const std::set<std::string>& kinds) {
    const SceneValues portal = SceneValues::Load("Scene/portal");
    const std::vector<SceneValues> islands = portal.List("islands");
    if (islands.size() != 3) out.push_back("there are " + Str(static_cast<int>(islands.size())) + " giant islands, not 3");
    for (const SceneValues& island : islands) {
        // An island without bubbleIds gets a null value, which is_array then rejects.
        const engine::Json& ids = island.Root().contains("bubbleIds") ? island.Root()["bubbleIds"] : engine::Json();
        bool good = ids.is_array() && ids.size() == 2;
        // The entries are visited only when there are exactly two; otherwise the loop runs over an
        // empty array. is_string has to come before get, which throws for another type.
        for (const engine::Json& id : good ? ids : engine::Json::array())
            good = good && id.is_string() && kinds.count(id.get<std::string>());
        if (!good) out.push_back("giant island " + island.Text("name", "?") + ": bubbleIds are not two known resource kinds");
    }
    const SceneValues bonus = SceneValues::Load("Scene/bonus");
    std::set<std::string> popups;
    // insert fails on a popup id already seen. Shrines that name none share the fallback, so two
    // of them clash as well.
    for (const SceneValues& shrine : bonus.List("shrines"))
        if (!popups.insert(shrine.Text("popupId", "")).second)
            out.push_back("two shrines share the popup '" + shrine.Text("popupId", "") + "': one video would pay each of them");

    engine::Layers& layers = engine::Layers::Current();
    ApplyWorldLayers(layers);
    const SceneValues play = SceneValues::Load("Scene/play");
    int beans = 0, soaps = 0;
    // Toys are recognised by their component, not by name or position in the list. Empty
    // references are skipped, so a toy that was not built shows up in the totals after the loop.
    for (const engine::Ref<IslandObject>& made : BuildMinigameTemplates(play)) {
        if (!made) continue;
        if (const FidgetBean* bean = made->Owner().GetComponent<FidgetBean>()) {
            ++beans;
            if (bean->beanParentTransform.size() != FidgetBean::BeanCount)
                out.push_back("the bean toy has " + Str(static_cast<int>(bean->beanParentTransform.size())) + " beans, not 3");
        }
        if (const FidgetSoap* soap = made->Owner().GetComponent<FidgetSoap>()) {
            ++soaps;
            const engine::SceneObject* sliced = soap->soapTemplate.Get();
            // A soap without a template yields an empty list and is reported as having no slices.
            const auto slices = sliced ? sliced->GetComponentsInChildren<FidgetSoapBlock>(true) : std::vector<FidgetSoapBlock*>{};
            if (slices.empty()) out.push_back("the soap toy has no slices");
            for (const FidgetSoapBlock* slice : slices) {
                const auto& children = slice->GetTransform().Children();
                // all_of is true for an empty range, so a slice without pieces needs the separate
                // test.
                const bool tagged = !children.empty() && std::all_of(children.begin(), children.end(), [](const engine::Transform* c) {
                    return c->Owner().CompareTag("Soap");
                });
                if (!tagged) out.push_back("a soap slice has pieces not tagged \"Soap\" (or none)");
            }
        }
    }
    if (beans != 1 || soaps != 1) out.push_back("the minigames hold " + Str(beans) + " bean and " + Str(soaps) + " soap toys");

    auto text = engine::Resources::Current().LoadText("Scene/tutorial");
    const auto steps = TutorialController::ParseSteps(text ? *text : "", "Scene/tutorial");
    if (steps.empty()) out.push_back("the tutorial has no steps");
    // Without a tile table the steps' target tiles cannot be looked up, and that check is skipped.
    const WorldTileData* world = tiles ? tiles->GetEveryTileDataIn(1) : nullptr;
    for (const auto& step : steps)
        if (world && !world->Find(step.targetTile))
            out.push_back("tutorial step " + step.name + " names tile " + Str(step.targetTile) + ", which does not exist");
}

}  // namespace

// The order matters: the config is built and registered before the start tiles are read, the
// databases come next, and the checks that compare several of them run last. Databases are reset
// at both ends, so repeated calls in one process do not see each other's data.
std::vector<std::string> CheckContent() {
    Violations out;
    for (const char* path : {"TileData/tile_data", "TileData/tile_key", "GameData/upgrade_storage", "GameData/extra_coin"})
        CheckIntegerTable(out, path);

    DatabaseCenter::Clear();
    auto config = Build<std::shared_ptr<GameConfig>>(out, "GameConfig", [] { return std::make_shared<GameConfig>(); });
    // Stays empty if the config or its start tiles cannot be read. CheckWorld then also reports
    // too few start tiles, which is a consequence of the first violation and not a second fault.
    std::vector<int> startTiles;
    if (config) {
        // Must precede GetStartingTiles, which is not handed the config.
        DatabaseCenter::Register(*config);
        CheckConfig(out, **config);
        try {
            startTiles = WorldDatabase::GetStartingTiles();
        } catch (const std::exception& e) {
            out.push_back(std::string("tile/start_tile: ") + e.what());
        }
    }
    auto tiles = Build<std::shared_ptr<TileDatabase>>(out, "TileDatabase", [] { return std::make_shared<TileDatabase>(); });
    auto upgrades = Build<std::shared_ptr<StorageUpgradeDatabase>>(out, "StorageUpgradeDatabase",
                                                                 [] { return std::make_shared<StorageUpgradeDatabase>(); });
    auto coins = Build<std::shared_ptr<ExtraCoinDatabase>>(out, "ExtraCoinDatabase", [] { return std::make_shared<ExtraCoinDatabase>(); });
    auto groups = Build<std::shared_ptr<PopItGroupDatabase>>(out, "PopItGroupDatabase", [] { return std::make_shared<PopItGroupDatabase>(); });
    auto kinds = Build<std::shared_ptr<ResourcesDatabase>>(out, "ResourcesDatabase", [] { return std::make_shared<ResourcesDatabase>(); });

    // Each database is an optional holding a shared_ptr, hence the two dereferences. The world
    // check needs tiles; missing groups or upgrades are passed as null.
    if (tiles) CheckWorld(out, **tiles, startTiles, groups ? groups->get() : nullptr, upgrades ? upgrades->get() : nullptr);
    if (upgrades) CheckUpgrades(out, **upgrades);
    if (coins)
        for (auto type : {ExtraCoinType::SimpleDimple, ExtraCoinType::GoldenSimpleDimple, ExtraCoinType::GoldenPopIt}) {
            // Bands gives null when the type has no band. A band with min equal to max is
            // accepted.
            const auto* bands = (*coins)->Bands(type);
            if (!bands) out.push_back("extra_coin has no band of type " + Str(static_cast<int>(type)));
            else
                for (const auto& b : *bands)
                    if (b.min < 0 || b.min > b.max)
                        out.push_back("extra_coin type " + Str(static_cast<int>(type)) + " band " + Str(b.tileCount) + ": min > max");
        }
    if (groups && (*groups)->Groups().size() != 0)
        for (const auto& [id, group] : (*groups)->Groups())
            if (group.groupName.empty()) out.push_back("pop-it group " + Str(id) + " has no name");
    if (kinds) {
        std::set<std::string> names;
        for (const auto& k : (*kinds)->GetEveryResources()) {
            names.insert(k.name);
            if (k.coinValue <= 0) out.push_back("resource " + k.name + " sells for nothing");
        }
        StoreDatabase stores;
        // The kinds named here are joined by the three goods of each shop. The set folds repeats,
        // so a missing kind is reported once.
        std::set<std::string> needed = {"0PopIt", "1PopIt", "2PopIt", "3PopIt", "4PopIt", "5PopIt", "Soap", "Bean", "Spinner"};
        for (int shop : {10101, 10201, 10301}) {
            StoreData goods = stores.GetStoreData(shop);
            needed.insert({goods.goodsId1, goods.goodsId2, goods.goodsId3});
        }
        for (const auto& name : needed)
            if (!names.count(name)) out.push_back("resource kind " + name + " has no definition");
        // Runs only when the resource kinds were built, because the giant islands are checked
        // against their names.
        CheckFeatures(out, tiles ? tiles->get() : nullptr, names);
    }
    DatabaseCenter::Clear();
    return out;
}
