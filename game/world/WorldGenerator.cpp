/*
 * Turns the tile table and the saved progress into scene objects and fills the lookups that World
 * owns. Setup must hand over the maps first; GenerateWorld then makes one pass over the rows,
 * creating each tile with its object, and follows it with the steps that need all tiles: panel and
 * storage initialization, walls and visibility. Problems in the tables or templates are thrown as
 * GenerationError from any depth and end up as one log line and a false result. Afterwards the
 * handlers added to locked tiles update neighbours, walls, decorations and the record on each
 * unlock.
 */
#include "game/world/WorldGenerator.h"

#include <stdexcept>
#include <unordered_set>

#include "engine/BoxCollider.h"
#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/Layers.h"
#include "engine/Scenes.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/TileDatabase.h"
#include "game/data/WorldDatabase.h"
#include "game/world/World.h"

namespace {

// A table or template problem that stops generation.
struct GenerationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The first component of the kind among the active descendants (or all, when asked).
IPlacedObject* FindPlaced(const engine::SceneObject& root, TileType kind, bool includeInactive) {
    // PlacedOn tells the kinds apart, so a template may carry placed objects of other kinds
    // without being mistaken for this one.
    for (IPlacedObject* placed : root.GetComponentsInChildren<IPlacedObject>(includeInactive))
        if (placed->PlacedOn() == kind) return placed;
    return nullptr;
}

}  // namespace

std::string WorldGenerator::WallName(Vector2Int coords) {
    return "Collider [" + std::to_string(coords.x) + "," + std::to_string(coords.y) + "]";
}

void WorldGenerator::Setup(int worldId, WorldMaps& maps) {
    _worldId = worldId;
    // Borrowed, not copied: the maps belong to the world and must outlive each use of the
    // generator, including the unlock handlers.
    _maps = &maps;
}

IslandTile* WorldGenerator::FindTile(Vector2Int coords) const {
    auto it = _maps->tilesByCoords.find(coords);
    return it == _maps->tilesByCoords.end() ? nullptr : it->second;
}

// Only GenerationError is turned into a false result; other exceptions pass through. Rows handled
// before the throw are not undone, so the maps may be partly filled when this returns false.
bool WorldGenerator::GenerateWorld() {
    if (!_maps || !world) {
        engine::Console::Error("The world generator was not set up by a world", &Owner());
        return false;
    }
    try {
        auto* worldDatabase = DatabaseCenter::Get<WorldDatabase>();
        auto* tileDatabase = DatabaseCenter::Get<TileDatabase>();
        if (!worldDatabase || !tileDatabase) throw GenerationError("the tile and world tables are not registered");
        const WorldTileData* rows = tileDatabase->GetEveryTileDataIn(_worldId);
        if (!rows) throw GenerationError(engine::Format("the tile table has no world {0}", _worldId));
        if (tileTemplates.empty() || !tileTemplates.front()) throw GenerationError("there are no tile templates");
        // Both lists serve the current run only: they gather what has to be initialized after the
        // loop.
        _popItPanelControllers.clear();
        _fidgetStorages.clear();

        for (const TileData& row : rows->Rows()) {
            // Water gets no tile and no map entry, so to the later steps it looks like an empty
            // cell and is walled off where it borders land.
            if (row.tileType == TileType::Water) continue;
            // Checked before anything is created, since the assignment to the map below would
            // silently replace the first tile.
            if (_maps->tilesByCoords.count(row.coords))
                throw GenerationError(engine::Format("tiles {0} and {1} are both on ({2},{3})",
                                                     _maps->tilesByCoords[row.coords]->id, row.id, row.coords.x,
                                                     row.coords.y));
            IslandTile& tile = CreateTile(row);
            TileState state = worldDatabase->GetTileState(_worldId, row.id);
            tile.FetchData(row, state, tileDatabase->GetKeyTile(row.id));
            tile.GetTransform().SetLocalPosition(world->GetPosition(row.coords));
            _maps->tiles.push_back(&tile);
            _maps->tilesByCoords[row.coords] = &tile;
            _maps->tilesById[row.id] = &tile;

            PlaceObject(tile, row);
            if (tile.IsUnlocked()) tile.ActivateLandObjects();

            // A tile open in the save has no unlocking ahead of it, so its decoration is shown
            // now; the others get handlers that do this when they are unlocked.
            if (state.isUnlocked)
                world->OnIslandOpen(tile);
            else
                SubscribeToTile(tile);
        }
        // Held back until each row has its tile and each panel is in its group, so initialization
        // does not depend on the row order.
        for (IPopItPanel* panel : _popItPanelControllers) panel->Initialize();
        for (IPlacedObject* storage : _fidgetStorages) storage->Initialize();
        // Needs the complete map: PutWall asks whether a cell holds an open tile, and a tile not
        // yet created would look like an empty cell.
        BuildWalls();
        // Guards the front() below, which an empty list does not allow; a table with nothing but
        // water ends here.
        if (_maps->tiles.empty()) throw GenerationError(engine::Format("world {0} has no land tile", _worldId));
        SetInitialVisibility(*_maps->tiles.front());
    } catch (const GenerationError& e) {
        engine::Console::Error(std::string("World generation stopped: ") + e.what(), &Owner());
        return false;
    }
    return true;
}

IslandTile& WorldGenerator::CreateTile(const TileData& row) {
    const IslandTile* chosen = nullptr;
    for (const auto& candidate : tileTemplates)
        if (candidate && candidate->roadId == row.roadId) {
            chosen = candidate.Get();
            break;
        }
    // GenerateWorld has already checked that the first template exists, so the fallback cannot be
    // null.
    if (!chosen) chosen = tileTemplates.front().Get();
    engine::SceneObject& object = engine::Scenes::Current().Instantiate(chosen->Owner(), &world->Owner());
    IslandTile* tile = object.GetComponent<IslandTile>();
    if (!tile) throw GenerationError("a tile template has no IslandTile on its root");
    // Checked on the new copy, but the message names the template, which is where the missing
    // reference has to be set.
    if (!tile->purchaseSlot || !tile->landObj || !tile->purchaseSlotObj)
        throw GenerationError(chosen->Owner().name + " lacks its purchase slot or land object");
    return *tile;
}

void WorldGenerator::PlaceObject(IslandTile& tile, const TileData& row) {
    switch (row.tileType) {
        case TileType::PopIt:
            PlacePopIt(tile, row.typeValue);
            break;
        case TileType::Store: {
            IPlacedObject& shop = PlaceBuilding(tile, TileType::Store, row.typeValue, storeTemplates, "shop");
            // GetStore finds shops by this id, so it must be unique in the world; emplace keeps
            // the first shop and reports the second as not inserted.
            if (!_maps->shops.emplace(row.typeValue, &shop).second)
                throw GenerationError(engine::Format("two shops have the id {0}", row.typeValue));
            break;
        }
        case TileType::Storage:
            // Queued because storages are initialized after the whole loop; shops and minigames
            // are not initialized by the generator.
            _fidgetStorages.push_back(
                &PlaceBuilding(tile, TileType::Storage, row.typeValue, storageTemplates, "storage"));
            break;
        case TileType::Minigame:
            PlaceBuilding(tile, TileType::Minigame, row.typeValue, minigameTemplates, "minigame");
            break;
        default:
            // Tile types with no case above get a tile with nothing placed on it.
            break;
    }
}

engine::SceneObject& WorldGenerator::PlacePopIt(IslandTile& tile, int popItId) {
    if (popItTemplates.empty()) throw GenerationError("there are no pop-it panel templates");
    const engine::SceneObject* chosen = nullptr;
    // Looks for the panel with the row's id. An empty reference or a template without a panel is
    // passed over, so it can be chosen only as the fallback.
    for (const auto& candidate : popItTemplates) {
        const IPopItPanel* panel = candidate ? candidate->GetComponent<IPopItPanel>() : nullptr;
        if (panel && panel->PopItId() == popItId) {
            chosen = candidate.Get();
            break;
        }
    }
    if (!chosen) chosen = popItTemplates.front().Get();
    if (!chosen) throw GenerationError("the first pop-it panel template is missing");
    engine::SceneObject& object = engine::Scenes::Current().Instantiate(*chosen, &tile.Owner());
    IPopItPanel* panel = object.GetComponent<IPopItPanel>();
    if (!panel) throw GenerationError(chosen->name + " is not a pop-it panel");
    _popItPanelControllers.push_back(panel);
    auto group = _maps->popItGroups.find(panel->GroupId());
    // The first panel of a group creates it and later ones join: with two panels of group 2, the
    // first adds the entry and the second finds it. The map owns the group, while the panel stays
    // with its scene object.
    if (group == _maps->popItGroups.end())
        group = _maps->popItGroups.emplace(panel->GroupId(), panel->CreateGroup()).first;
    if (!group->second) throw GenerationError(engine::Format("{0} made no group {1}", chosen->name, panel->GroupId()));
    group->second->AddPopIt(*panel);
    return object;
}

IPlacedObject& WorldGenerator::PlaceBuilding(IslandTile& tile, TileType kind, int id,
                                             const std::vector<engine::Ref<IslandObject>>& templates,
                                             const char* what) {
    if (templates.empty() || !templates.front())
        throw GenerationError(engine::Format("there are no {0} templates for tile {1}", what, tile.id));
    const IslandObject* chosen = nullptr;
    for (const auto& candidate : templates) {
        // The id alone is not enough: the template must hold an active placed object of the wanted
        // kind with that id. Otherwise the first template is used, whatever id it has.
        const IPlacedObject* placed = candidate ? FindPlaced(candidate->Owner(), kind, false) : nullptr;
        if (placed && placed->PlacedObjectId() == id) {
            chosen = candidate.Get();
            break;
        }
    }
    if (!chosen) chosen = templates.front().Get();
    // Buildings hang under the tile's land object, unlike pop-it panels, which are children of the
    // tile itself.
    engine::SceneObject* parent = tile.landObj.Get();
    engine::SceneObject& object =
        engine::Scenes::Current().Instantiate(chosen->Owner(), parent ? parent : &tile.Owner());
    // Inactive parts count this time, because the copy may sit under a land object that is
    // switched off and still has to be found.
    IPlacedObject* placed = FindPlaced(object, kind, true);
    if (!placed) throw GenerationError(engine::Format("{0} holds no {1}", chosen->Owner().name, what));
    return *placed;
}

// Neighbours and the wall are updated first, then the decoration, then the record. The handlers
// capture the generator and the tile by pointer, so both must live as long as the events can fire.
// The database is looked up at each event instead of being captured, and without one the change
// simply goes unrecorded.
void WorldGenerator::SubscribeToTile(IslandTile& tile) {
    IslandTile* t = &tile;
    tile.OnUnlocked.Add([this, t] {
        OnTileUnlocked(*t);
        world->OnIslandOpen(*t);
        if (auto* worldDatabase = DatabaseCenter::Get<WorldDatabase>()) worldDatabase->TileUnlocked(_worldId, t->id);
    });
    tile.OnCoinPaid().Add([this, t](int amount) {
        if (auto* worldDatabase = DatabaseCenter::Get<WorldDatabase>())
            worldDatabase->CoinPaid(_worldId, t->id, amount);
    });
}

// Encloses the open area. Take an open tile at (5,5) with a locked one at (6,5) and no others:
// walls go on (6,5), (4,5), (5,4) and (5,6), and then on the free sides of the locked tile too.
// Since locked tiles are already surrounded, opening one later only takes its own wall away.
void WorldGenerator::BuildWalls() {
    for (IslandTile* tile : _maps->tiles) {
        Vector2Int c = tile->Coords;
        if (!tile->IsUnlocked()) PutWall(c);
        PutWall({c.x + 1, c.y});
        PutWall({c.x - 1, c.y});
        PutWall({c.x, c.y + 1});
        PutWall({c.x, c.y - 1});
    }
}

void WorldGenerator::PutWall(Vector2Int coords) {
    // Open cells stay walkable, and a cell shared by several tiles gets a single wall, whichever
    // tile asks first.
    if (IslandTile* tile = FindTile(coords); tile && tile->IsUnlocked()) return;
    if (_maps->walls.count(coords)) return;
    engine::SceneObject* parent = wallParent.Get();
    engine::SceneObject& wall = engine::Scenes::Current().Create(WallName(coords), parent ? parent : &world->Owner());
    wall.AddComponent<engine::BoxCollider>();
    wall.SetLayer(engine::Layers::Current().NameToLayer(WallLayerName));
    wall.GetTransform().SetPosition(world->GetPosition(coords));
    // The unit box then covers the whole cell.
    wall.GetTransform().SetLocalScale({World::CellSize, World::CellSize, World::CellSize});
    _maps->walls.emplace(coords, &wall);
}

// Unlike World's GetAdjacentTiles this leaves out the centre and the corners. Only cells from 1 to
// 99 are looked at, so a tile at (1,1) has at most two neighbours. The order, -x, +x, -y, +y, also
// sets the order of the visibility walk.
std::vector<IslandTile*> WorldGenerator::GetNeighborTiles(Vector2Int coords) const {
    std::vector<IslandTile*> out;
    auto add = [&](Vector2Int c) {
        if (IslandTile* tile = FindTile(c)) out.push_back(tile);
    };
    if (coords.x > MinCoord) add({coords.x - 1, coords.y});
    if (coords.x < MaxCoord) add({coords.x + 1, coords.y});
    if (coords.y > MinCoord) add({coords.x, coords.y - 1});
    if (coords.y < MaxCoord) add({coords.x, coords.y + 1});
    return out;
}

bool WorldGenerator::IsKeyTileLocked(const IslandTile& tile) const {
    // A key of -1 means that the tile needs no key. A key id with no tile in the map counts as
    // unlocked too, so it cannot hold a tile back for good.
    if (tile.keyId == -1) return false;
    auto it = _maps->tilesById.find(tile.keyId);
    return it != _maps->tilesById.end() && !it->second->IsUnlocked();
}

// Decides how a locked tile first appears. A locked key tile outweighs open neighbours and keeps
// it invisible; otherwise one open neighbour is enough to show it as locked.
void WorldGenerator::SetHiddenState(IslandTile& tile, bool anyNeighbourUnlocked) {
    if (tile.IsUnlocked()) return;
    if (IsKeyTileLocked(tile)) {
        tile.ChangeState(IslandTile::State::Invisible);
        IslandTile* target = &tile;
        // The entry exists, as IsKeyTileLocked has just found it. Opening the key tile shows this
        // one wherever it lies, even when the two are not neighbours and OnTileUnlocked would not
        // reach it.
        _maps->tilesById[tile.keyId]->OnUnlocked.Add([target] { target->ChangeState(IslandTile::State::Locked); });
        return;
    }
    tile.ChangeState(anyNeighbourUnlocked ? IslandTile::State::Locked : IslandTile::State::Invisible);
}

void WorldGenerator::SetInitialVisibility(IslandTile& start) {
    // Depth first with an explicit stack; each tile is decided after all its neighbours were
    // visited, in the order a recursive visit would give.
    struct Frame {
        IslandTile* tile;
        std::vector<IslandTile*> neighbours;
        size_t next = 0;
        bool anyUnlocked = false;
    };
    // The start is marked at once so that its neighbours do not push it again. Tiles with no chain
    // of neighbours to the start are not visited and keep the state they have.
    std::unordered_set<const IslandTile*> visited{&start};
    std::vector<Frame> stack;
    stack.push_back({&start, GetNeighborTiles(start.Coords)});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.neighbours.size()) {
            IslandTile* neighbour = top.neighbours[top.next++];
            // Noted before the visited check, because a neighbour reached earlier by another path
            // still counts for this tile.
            if (neighbour->IsUnlocked()) top.anyUnlocked = true;
            // The push may move the stack's storage and leave top dangling, hence the continue
            // that fetches it anew.
            if (visited.insert(neighbour).second) stack.push_back({neighbour, GetNeighborTiles(neighbour->Coords)});
            continue;
        }
        // Copied out first, because pop_back destroys the frame that top refers to.
        IslandTile* tile = top.tile;
        bool anyUnlocked = top.anyUnlocked;
        stack.pop_back();
        SetHiddenState(*tile, anyUnlocked);
    }
}

// Shows the locked neighbours of a newly opened tile, except those whose key tile is still locked.
// The tile itself must already count as unlocked, or a neighbour that has it as its key would stay
// invisible here.
void WorldGenerator::OnTileUnlocked(IslandTile& tile) {
    for (IslandTile* neighbour : GetNeighborTiles(tile.Coords)) {
        if (neighbour->IsUnlocked()) continue;
        neighbour->ChangeState(IsKeyTileLocked(*neighbour) ? IslandTile::State::Invisible : IslandTile::State::Locked);
    }
    auto wall = _maps->walls.find(tile.Coords);
    if (wall == _maps->walls.end()) return;
    // The object is only switched off, while its map entry goes, so the map lists just the walls
    // that still stand.
    if (engine::SceneObject* object = wall->second.Get()) object->SetActive(false);
    _maps->walls.erase(wall);
}
