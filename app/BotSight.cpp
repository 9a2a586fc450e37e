/*
 * Keeps references to the player, the world and the objects the bot uses, and hands them out
 * through accessors. Find has to succeed first, since the tile lists are filled from the world it
 * stores. Each list accessor calls Refresh, which does nothing until the stale flag is set by a
 * land opening, by Forget or by Find looking again. One rescan then rebuilds everything together,
 * so several accessor calls in a row cost a single search.
 */
#include "app/BotSight.h"

#include "engine/Scenes.h"
#include "game/play/FidgetShop.h"
#include "game/play/FidgetStorage.h"
#include "game/play/GiantPopItIsland.h"
#include "game/play/SimpleDimpleGenerator.h"
#include "game/play/SuperpowerPopup.h"
#include "game/ui/NoAdPopup.h"
#include "game/world/PortalGenerator.h"
#include "game/world/PortalPopup.h"
#include "game/play/Minigame.h"
#include "game/play/MinigameUIController.h"
#include "game/play/PlayerController.h"
#include "game/play/PopItPanelController.h"
#include "game/play/StoragePopUpController.h"
#include "game/tl/EventBroadcaster.h"
#include "game/world/GameEvents.h"
#include "game/world/IslandTile.h"
#include "game/world/World.h"

namespace {

// Adds the component to the list if it is a T, together with the coordinates of the tile being
// walked. Components of other kinds are passed over, so one walk can feed several lists.
template <class T>
void Collect(engine::Component& c, Vector2Int cell, std::vector<BotSight::Place<T>>& out) {
    if (T* object = engine::detail::ComponentAs<T>(&c)) out.push_back({engine::Ref<T>(object), cell});
}

// Depth first, self first, children in order: the order of GetComponentsInChildren.
template <class F>
void ForEachInTree(const engine::SceneObject& o, F&& f) {
    for (auto& c : o.Components()) f(*c);
    for (const engine::Transform* child : o.GetTransform().Children()) ForEachInTree(child->Owner(), f);
}

// Keeps the first match and ignores later ones. The pointer has to start out null.
template <class T>
void FirstOf(engine::Component& c, T*& found) {
    if (!found) found = engine::detail::ComponentAs<T>(&c);
}

}  // namespace

BotSight::BotSight(engine::Scenes& scenes) : _scenes(scenes) {
    _landKey = Orvane::TL::EventBroadcaster::Subscribe<GameEvents::LandUnlocked>(this, &BotSight::OnLandUnlocked);
}

// The subscription holds this object's address, so it has to end with the object.
BotSight::~BotSight() { Orvane::TL::EventBroadcaster::Unsubscribe<GameEvents::LandUnlocked>(_landKey); }

// Only marks the lists stale. The scan waits for the next accessor call, so several lands opening
// in a row cost one rescan.
void BotSight::OnLandUnlocked(const GameEvents::LandUnlocked&) {
    ++_version;
    _stale = true;
}

PlayerController* BotSight::Player() const { return _player.Get(); }
World* BotSight::GetWorld() const { return _world.Get(); }

bool BotSight::Find() {
    // The cheap path for repeated calls: nothing is searched while both references live and the
    // world stays generated.
    if (_player && _world && _world->IsGenerated) return true;
    _player = nullptr;
    // There is no early exit, so if several controllers pass IsPlayer the last one found is kept.
    for (PlayerController* p : _scenes.FindObjectsOfType<PlayerController>())
        if (p->IsPlayer()) _player = p;
    _world = _scenes.FindObjectOfType<World>();
    // The lists belonged to the former world or player, so they go stale and the version moves,
    // even if this look finds nothing. Routes keyed to the old version are dropped too.
    _stale = true;
    ++_version;
    return _player && _world && _world->IsGenerated;
}

void BotSight::Refresh() {
    if (!_stale) return;
    // Cleared before the scan, so a kind that is not found stays null or empty until the next land
    // opening, Forget or new Find, rather than causing a scan on every call.
    _stale = false;
    _shops.clear();
    _storages.clear();
    _panels.clear();
    _minigames.clear();
    // One pass over each tile's objects and one over the scenes, looking for every kind at once.
    if (const World* world = _world.Get())
        for (const IslandTile* tile : world->Tiles())
            ForEachInTree(tile->Owner(), [&](engine::Component& c) {
                Collect(c, tile->Coords, _shops);
                Collect(c, tile->Coords, _storages);
                Collect(c, tile->Coords, _panels);
                Collect(c, tile->Coords, _minigames);
            });
    // Plain pointers gather the finds during the pass, starting from null because FirstOf fills
    // only an empty one. They are stored as references afterwards.
    StoragePopUpController* storagePopUp = nullptr;
    MinigameUIController* minigameUI = nullptr;
    PortalGenerator* portals = nullptr;
    SimpleDimpleGenerator* pickups = nullptr;
    PortalPopup* portalOffer = nullptr;
    NoAdPopup* videoNotice = nullptr;
    _superpowerOffers.clear();
    _islands.clear();
    _scenes.ForEachComponent(true, [&](engine::Component& c) {
        FirstOf(c, storagePopUp);
        FirstOf(c, minigameUI);
        FirstOf(c, portals);
        FirstOf(c, pickups);
        FirstOf(c, portalOffer);
        FirstOf(c, videoNotice);
        if (auto* popup = engine::detail::ComponentAs<SuperpowerPopup>(&c)) _superpowerOffers.emplace_back(popup);
        if (auto* island = engine::detail::ComponentAs<GiantPopItIsland>(&c)) _islands.emplace_back(island);
    });
    // Assigned even when null, so a reference from an earlier scan does not outlive a rescan that
    // found nothing.
    _storagePopUp = storagePopUp;
    _minigameUI = minigameUI;
    _portals = portals;
    _pickups = pickups;
    _portalOffer = portalOffer;
    _videoNotice = videoNotice;
}

// May be null, either because none was found or because the object has gone since. A caller that
// expected one can call Forget to have the next accessor search again.
PortalGenerator* BotSight::Portals() {
    Refresh();
    return _portals.Get();
}

SimpleDimpleGenerator* BotSight::Pickups() {
    Refresh();
    return _pickups.Get();
}

PortalPopup* BotSight::PortalOffer() {
    Refresh();
    return _portalOffer.Get();
}

NoAdPopup* BotSight::VideoNotice() {
    Refresh();
    return _videoNotice.Get();
}

// Returns the member itself, not a copy. A later accessor call may clear and refill it, so
// iterators and element references should not be kept across one.
const std::vector<engine::Ref<SuperpowerPopup>>& BotSight::SuperpowerOffers() {
    Refresh();
    return _superpowerOffers;
}

const std::vector<engine::Ref<GiantPopItIsland>>& BotSight::Islands() {
    Refresh();
    return _islands;
}

const std::vector<BotSight::Place<FidgetShop>>& BotSight::Shops() {
    Refresh();
    return _shops;
}

const std::vector<BotSight::Place<FidgetStorage>>& BotSight::Storages() {
    Refresh();
    return _storages;
}

const std::vector<BotSight::Place<PopItPanelController>>& BotSight::Panels() {
    Refresh();
    return _panels;
}

const std::vector<BotSight::Place<Minigame>>& BotSight::Minigames() {
    Refresh();
    return _minigames;
}

StoragePopUpController* BotSight::StoragePopUp() {
    Refresh();
    return _storagePopUp.Get();
}

MinigameUIController* BotSight::MinigameUI() {
    Refresh();
    return _minigameUI.Get();
}
