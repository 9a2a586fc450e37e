/*
 * Sends the game's events over the bus and turns their payloads into JSON fields. The
 * BroadcastEvent helpers share BroadcastPooled, which fills one member of a pooled instance
 * through a member pointer, and the three tile events share TileFields. Upgrade and
 * TutorialCompleted have only their JSON side here.
 */
#include "game/world/GameEvents.h"

#include "game/tl/EventBroadcaster.h"
#include "game/tl/ObjectPoolNonMB.h"
#include "game/world/IslandTile.h"

const char* ObjectTypeName(ObjectType type) {
    switch (type) {
        case ObjectType::Shop:
            return "Shop";
        case ObjectType::Storage:
            return "Storage";
        case ObjectType::Minigame:
            return "Minigame";
        case ObjectType::GiantPopIt:
            return "GiantPopIt";
    }
    // Reached by a number outside the enumerators, such as 7, which an int32_t enum can still
    // hold.
    return "Unknown";
}

namespace GameEvents {

namespace {

using Orvane::TL::EventBroadcaster;
using Orvane::TL::ObjectPoolNonMB;

// Takes an instance from the pool, sets it, broadcasts it and gives it back.
template <class T, class V>
void BroadcastPooled(V T::*field, V value) {
    // The caller owns the instance until Recycle. Its field is written before the broadcast, so
    // handlers see this value and not one from an earlier use.
    std::unique_ptr<T> event = ObjectPoolNonMB::Get<T>();
    (*event).*field = value;
    EventBroadcaster::Broadcast<T>(*event);
    // Returned only after Broadcast is done with the reference. Should Broadcast throw, the
    // unique_ptr deletes the instance instead.
    ObjectPoolNonMB::Recycle(std::move(event));
}

engine::Json TileFields(const IslandTile* tile) {
    // Without a tile the record has a null "tile" and no "x" or "y", so a reader must not count on
    // the coordinates.
    if (!tile) return {{"tile", nullptr}};
    return {{"tile", tile->id}, {"x", tile->Coords.x}, {"y", tile->Coords.y}};
}

}  // namespace

void PlayerEnter::BroadcastEvent(ObjectType type) { BroadcastPooled(&PlayerEnter::type, type); }
void PlayerExit::BroadcastEvent(ObjectType type) { BroadcastPooled(&PlayerExit::type, type); }
void PlayerEnterTile::BroadcastEvent(IslandTile* tile) { BroadcastPooled(&PlayerEnterTile::tile, tile); }
void PlayerExitTile::BroadcastEvent(IslandTile* tile) { BroadcastPooled(&PlayerExitTile::tile, tile); }
void LandUnlocked::BroadcastEvent(IslandTile* tile) { BroadcastPooled(&LandUnlocked::tile, tile); }

engine::Json PlayerEnter::EventFields() const { return {{"type", ObjectTypeName(type)}}; }
engine::Json PlayerExit::EventFields() const { return {{"type", ObjectTypeName(type)}}; }
engine::Json PlayerEnterTile::EventFields() const { return TileFields(tile); }
engine::Json PlayerExitTile::EventFields() const { return TileFields(tile); }
engine::Json LandUnlocked::EventFields() const { return TileFields(tile); }
engine::Json Upgrade::EventFields() const { return {{"name", name}, {"currency", currency}, {"cost", cost}}; }
engine::Json TutorialCompleted::EventFields() const { return {{"step", step}, {"stepIdx", stepIdx}}; }

}  // namespace GameEvents
