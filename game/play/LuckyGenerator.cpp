/*
 * Listens for the player leaving a tile and lets the portal generator, then the pickup generator,
 * try its chance there.
 */
#include "game/play/LuckyGenerator.h"

#include "game/boot/GameContext.h"
#include "game/play/SimpleDimpleGenerator.h"
#include "game/tl/EventBroadcaster.h"
#include "game/world/GameEvents.h"
#include "game/world/IslandTile.h"
#include "game/world/PortalGenerator.h"

void LuckyGenerator::OnStart() {
    _exitKey = Orvane::TL::EventBroadcaster::Subscribe<GameEvents::PlayerExitTile>(this, &LuckyGenerator::OnPlayerExitTile);
}

void LuckyGenerator::OnDestroy() {
    // The subscription is made in OnStart, so an object that never started has no key to give
    // back.
    if (WasStarted()) Orvane::TL::EventBroadcaster::Unsubscribe<GameEvents::PlayerExitTile>(_exitKey);
}

void LuckyGenerator::OnPlayerExitTile(const GameEvents::PlayerExitTile& event) {
    IslandTile* tile = event.tile;
    if (!GameContext::IsTutorialCompleted() || !tile || tile->type != TileType::NonType) return;
    PortalGenerator* portals = portalGenerator.Get();
    // The pickup is tried only when the portal check fails: if the checks passed 10% and 20% of
    // the time, a pickup would come on 18% of the tiles.
    if (portals && portals->CheckGenerationProbability()) {
        portals->GeneratePortal(*tile);
        return;
    }
    SimpleDimpleGenerator* pickups = simpleDimpleGenerator.Get();
    if (pickups && pickups->CheckGenerationProbability()) pickups->GenerateSimpleDimple(*tile);
}
