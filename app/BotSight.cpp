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

template <class T>
void Collect(const IslandTile& tile, std::vector<BotSight::Place<T>>& out) {
    for (T* object : tile.Owner().GetComponentsInChildren<T>(true)) out.push_back({engine::Ref<T>(object), tile.Coords});
}

}  // namespace

BotSight::BotSight(engine::Scenes& scenes) : _scenes(scenes) {
    _landKey = Orvane::TL::EventBroadcaster::Subscribe<GameEvents::LandUnlocked>(this, &BotSight::OnLandUnlocked);
}

BotSight::~BotSight() { Orvane::TL::EventBroadcaster::Unsubscribe<GameEvents::LandUnlocked>(_landKey); }

void BotSight::OnLandUnlocked(const GameEvents::LandUnlocked&) {
    ++_version;
    _stale = true;
}

PlayerController* BotSight::Player() const { return _player.Get(); }
World* BotSight::GetWorld() const { return _world.Get(); }

bool BotSight::Find() {
    if (_player && _world && _world->IsGenerated) return true;
    _player = nullptr;
    for (PlayerController* p : _scenes.FindObjectsOfType<PlayerController>())
        if (p->IsPlayer()) _player = p;
    _world = _scenes.FindObjectOfType<World>();
    _stale = true;
    ++_version;
    return _player && _world && _world->IsGenerated;
}

void BotSight::Refresh() {
    if (!_stale) return;
    _stale = false;
    _shops.clear();
    _storages.clear();
    _panels.clear();
    _minigames.clear();
    if (const World* world = _world.Get())
        for (const IslandTile* tile : world->Tiles()) {
            Collect(*tile, _shops);
            Collect(*tile, _storages);
            Collect(*tile, _panels);
            Collect(*tile, _minigames);
        }
    _storagePopUp = _scenes.FindObjectOfType<StoragePopUpController>(true);
    _minigameUI = _scenes.FindObjectOfType<MinigameUIController>(true);
    _portals = _scenes.FindObjectOfType<PortalGenerator>(true);
    _pickups = _scenes.FindObjectOfType<SimpleDimpleGenerator>(true);
    _portalOffer = _scenes.FindObjectOfType<PortalPopup>(true);
    _videoNotice = _scenes.FindObjectOfType<NoAdPopup>(true);
    _superpowerOffers.clear();
    for (SuperpowerPopup* popup : _scenes.FindObjectsOfType<SuperpowerPopup>(true)) _superpowerOffers.emplace_back(popup);
    _islands.clear();
    for (GiantPopItIsland* island : _scenes.FindObjectsOfType<GiantPopItIsland>(true)) _islands.emplace_back(island);
}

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
