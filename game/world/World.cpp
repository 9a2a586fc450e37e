/*
 * Converts between grid cells and world positions and answers lookups in the maps that the
 * generator fills. On start it generates the world, registers for saving, raises OnGeneratingDone
 * and sets IsGenerated, in that order. Pop-it panels and decorations are kept by cell, so that an
 * emerging panel can reach its neighbours and an opening tile its decoration. Lookups by id log an
 * unknown id, while lookups by cell return null quietly.
 */
#include "game/world/World.h"

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/MathUtil.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameSaver.h"
#include "game/data/WorldDatabase.h"
#include "game/world/DecorationController.h"
#include "game/world/IPlacedObject.h"
#include "game/world/IslandTile.h"
#include "game/world/WorldGenerator.h"

// With the origin at (1,1), cell (3,5) lies at x = 4 * 2 = 8 and z = -4 * 4 = -16. The result is
// the centre of the cell, not a corner.
engine::Vec3 World::GetPosition(Vector2Int coords) const {
    return {CellSize * static_cast<float>(coords.x - origin.x), 0, -CellSize * static_cast<float>(coords.y - origin.y)};
}

// The inverse of GetPosition: 0.25 is one over CellSize and has to change with it. Rounding picks
// the nearest centre, so with the origin at (1,1) an x of 9 gives 2.25, rounds to 2 and lands in
// column 3.
Vector2Int World::GetCoords(engine::Vec3 position) const {
    return {engine::RoundToInt(position.x * 0.25f) + origin.x, engine::RoundToInt(position.z * -0.25f) + origin.y};
}

IslandTile* World::GetIslandTile(int id) const {
    auto it = _maps->tilesById.find(id);
    if (it != _maps->tilesById.end()) return it->second;
    engine::Console::Error(engine::Format("There is no tile with id {0} in world {1}", id, worldId), &Owner());
    return nullptr;
}

// Empty cells are ordinary here, since neighbour searches ask for cells beyond the land, so
// nothing is logged.
IslandTile* World::GetIslandTile(Vector2Int coords) const {
    auto it = _maps->tilesByCoords.find(coords);
    return it == _maps->tilesByCoords.end() ? nullptr : it->second;
}

std::vector<IslandTile*> World::GetAdjacentTiles(Vector2Int coords, bool diagonal) const {
    std::vector<IslandTile*> out;
    GetAdjacentTiles(coords, diagonal, out);
    return out;
}

void World::GetAdjacentTiles(Vector2Int coords, bool diagonal, std::vector<IslandTile*>& out) const {
    // Whatever the caller's vector held is dropped, so one buffer can serve many calls.
    out.clear();
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            // Skips the four corners; the centre cell passes in both modes, so callers that want
            // neighbours alone must leave it out themselves.
            if (!diagonal && dx != 0 && dy != 0) continue;
            if (IslandTile* tile = GetIslandTile(Vector2Int{coords.x + dx, coords.y + dy})) out.push_back(tile);
        }
}

IPopItGroup* World::GetPopItGroup(int groupId) const {
    auto it = _maps->popItGroups.find(groupId);
    if (it != _maps->popItGroups.end()) return it->second.get();
    engine::Console::Error(engine::Format("There is no pop-it group {0}", groupId), &Owner());
    return nullptr;
}

IPlacedObject* World::GetStore(int id) const {
    auto it = _maps->shops.find(id);
    if (it != _maps->shops.end()) return it->second;
    engine::Console::Error(engine::Format("There is no shop {0}", id), &Owner());
    return nullptr;
}

void World::RegisterPopItToGroup(IPopItPanel& popIt) {
    if (IPopItGroup* group = GetPopItGroup(popIt.GroupId())) group->OnPopItActivated(popIt);
}

void World::RegisterDecoration(DecorationController& decoration) {
    Vector2Int coords = GetCoords(decoration.GetTransform().Position());
    // try_emplace leaves an existing entry alone. A decoration still alive keeps its cell and the
    // newcomer is refused; an entry whose reference has become empty is taken over by the
    // assignment below.
    auto [it, added] = _decorationDictionary->try_emplace(coords, &decoration);
    if (!added && it->second) {
        engine::Console::Error(engine::Format("Two decorations on cell ({0},{1}); {2} is left out", coords.x, coords.y,
                                              decoration.Owner().name),
                               &decoration.Owner());
        return;
    }
    it->second = &decoration;
    // One placed after generation shows at once when its cell is open already.
    if (IsGenerated)
        if (IslandTile* tile = GetIslandTile(coords); tile && tile->IsUnlocked()) decoration.Activate();
}

// Runs for tiles already open during generation as well as for later unlocks. A decoration
// registered after its tile was opened is missed here, and RegisterDecoration covers that case.
void World::OnIslandOpen(IslandTile& tile) {
    auto it = _decorationDictionary->find(tile.Coords);
    if (it == _decorationDictionary->end()) return;
    if (DecorationController* decoration = it->second.Get()) decoration->Activate();
}

void World::OnPopItEmerged(IslandTile& tile, IPopItPanel& popIt) {
    Vector2Int coords = tile.Coords;
    // Stored so that panels emerging later, and tiles checked through CheckDisablingLands, find
    // this one.
    _popItsDictionary[coords] = &popIt;
    // The search includes the panel's own tile: its land is disabled like the others', but the
    // panel is not linked to itself. Links are made in both directions, as the older neighbour
    // emerged without knowing this one.
    for (IslandTile* around : GetAdjacentTiles(coords, true)) {
        if (around != &tile) {
            auto panel = _popItsDictionary->find(around->Coords);
            if (panel != _popItsDictionary->end()) {
                panel->second->AddAdjacentPanel(popIt);
                popIt.AddAdjacentPanel(*panel->second);
            }
        }
        DisableLands(*around, nullptr, coords);
    }
}

// Passes the tile the panel's rectangle in world units; a panel centred on (8,-16) gives x from 6
// to 10 and z from -18 to -14. The panel pointer plays no part, so callers may pass null.
void World::DisableLands(IslandTile& tile, IPopItPanel*, Vector2Int popItCoords) {
    // Half of the panel's 4 × 4 footprint.
    constexpr float half = CellSize * 0.5f;
    engine::Vec3 centre = GetPosition(popItCoords);
    tile.DisablePopItLand(centre.x - half, centre.x + half, centre.z - half, centre.z + half);
}

// The same work as in OnPopItEmerged seen from the tile: it catches up with panels that have
// already emerged on its own cell or the eight around it.
void World::CheckDisablingLands(IslandTile& tile) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            Vector2Int cell{tile.Coords.x + dx, tile.Coords.y + dy};
            if (_popItsDictionary->count(cell)) DisableLands(tile, nullptr, cell);
        }
}

void World::OnStart() {
    WorldGenerator* generator = worldGenerator.Get();
    if (!generator) {
        engine::Console::Error("The world has no generator; nothing is generated", &Owner());
        return;
    }
    // Must come before GenerateWorld, which refuses to run without the maps.
    generator->Setup(worldId, _maps);
    if (!generator->GenerateWorld()) return;
    // Reached only when generation succeeded, so a world that failed to build takes no part in
    // saving.
    GameSaver::Register(*this, GameSaver::Order::World);
    OnGeneratingDone.Raise();
    IsGenerated = true;
}

void World::OnDestroy() { GameSaver::Unregister(*this); }

void World::FinishPendingWork(SaveMoment) {
    const auto* saved = DatabaseCenter::Get<WorldDatabase>();
    for (IslandTile* tile : _maps->tiles) {
        if (tile->IsUnlocked()) continue;
        PurchaseSlot* slot = tile->purchaseSlot.Get();
        // Only locked tiles with a part payment matter. If the slot holds 30 and the record says
        // 20, the payment is closed; once both say 30, another save leaves the slot alone. With no
        // database at hand, every part payment is closed.
        if (!slot || slot->PaidCost() <= 0) continue;
        // Recorded through the slot, as a player stepping off it would.
        if (!saved || saved->GetTileState(worldId, tile->id).coinPaid != slot->PaidCost()) slot->PayCoinEnd();
    }
}

engine::Json World::Snapshot() const {
    engine::Json tiles = engine::Json::array();
    for (const IslandTile* tile : _maps->tiles) {
        engine::Json t = {
            {"id", tile->id}, {"x", tile->Coords.x}, {"y", tile->Coords.y}, {"state", TileStateName(tile->GetState())}};
        // Payment fields appear for locked tiles only. The wall count below shrinks as tiles open,
        // because the generator erases a wall from the map when its tile is unlocked.
        if (!tile->IsUnlocked())
            if (const PurchaseSlot* slot = tile->purchaseSlot.Get()) {
                t["lockMode"] = LockModeName(slot->CurrentLockMode);
                t["cost"] = slot->purchaseCost;
                t["paid"] = slot->PaidCost();
                if (tile->openLandCount > 0) t["openLandCount"] = tile->openLandCount;
            }
        tiles.push_back(std::move(t));
    }
    return {{"worldId", worldId}, {"tiles", std::move(tiles)}, {"walls", _maps->walls.size()}};
}
