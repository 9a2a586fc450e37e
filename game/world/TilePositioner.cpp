/*
 * Looks up its world and tile until both are found, then sets the local position from Coords each
 * frame.
 */
#include "game/world/TilePositioner.h"

#include "game/world/IslandTile.h"
#include "game/world/World.h"

void TilePositioner::OnFrame() {
    if (!_world) _world = GetComponentInParent<World>(true);
    if (!_tile) _tile = GetComponent<IslandTile>();
    World* world = _world.Get();
    IslandTile* tile = _tile.Get();
    if (world && tile) GetTransform().SetLocalPosition(world->GetPosition(tile->Coords));
}
