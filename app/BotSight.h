#pragma once
#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "game/data/Vector2Int.h"

namespace engine {
class Scenes;
}
namespace GameEvents {
class LandUnlocked;
}
class FidgetShop;
class FidgetStorage;
class GiantPopItIsland;
class Minigame;
class NoAdPopup;
class PortalGenerator;
class PortalPopup;
class SimpleDimpleGenerator;
class SuperpowerPopup;
class MinigameUIController;
class PlayerController;
class PopItPanelController;
class StoragePopUpController;
class World;

// What the bot knows of the world: the player, the world and what stands on its tiles, looked up
// once and kept by Ref, the way a person remembers where the shops are instead of searching the
// screen for them. Searching the scenes costs a pass over every object, so the lists are built
// again only when a land opens or when something kept is gone.
class BotSight {
public:
    template <class T>
    struct Place {
        engine::Ref<T> object;
        Vector2Int cell;  // the tile it stands on
    };

    explicit BotSight(engine::Scenes& scenes);
    ~BotSight();
    BotSight(const BotSight&) = delete;
    BotSight& operator=(const BotSight&) = delete;

    // True once the player and the generated world are there (looked for again when either goes).
    bool Find();
    PlayerController* Player() const;
    World* GetWorld() const;

    // Everything placed on the tiles, active or not yet: users skip what is not in play.
    const std::vector<Place<FidgetShop>>& Shops();
    const std::vector<Place<FidgetStorage>>& Storages();
    const std::vector<Place<PopItPanelController>>& Panels();
    const std::vector<Place<Minigame>>& Minigames();
    StoragePopUpController* StoragePopUp();
    MinigameUIController* MinigameUI();
    // What comes and goes off the tiles: portals, pickups, the islands and the offers' popups.
    PortalGenerator* Portals();
    SimpleDimpleGenerator* Pickups();
    PortalPopup* PortalOffer();
    NoAdPopup* VideoNotice();
    const std::vector<engine::Ref<SuperpowerPopup>>& SuperpowerOffers();
    const std::vector<engine::Ref<GiantPopItIsland>>& Islands();

    // Counts the lands opened since the bot came: a route over the tiles is stale once it moves.
    uint64_t Version() const { return _version; }
    // Something kept read null: look again before the next use.
    void Forget() { _stale = true; }

private:
    void Refresh();
    void OnLandUnlocked(const GameEvents::LandUnlocked& event);

    engine::Scenes& _scenes;
    engine::EventKey _landKey;
    engine::Ref<PlayerController> _player;
    engine::Ref<World> _world;
    bool _stale = true;
    uint64_t _version = 0;
    std::vector<Place<FidgetShop>> _shops;
    std::vector<Place<FidgetStorage>> _storages;
    std::vector<Place<PopItPanelController>> _panels;
    std::vector<Place<Minigame>> _minigames;
    engine::Ref<StoragePopUpController> _storagePopUp;
    engine::Ref<MinigameUIController> _minigameUI;
    engine::Ref<PortalGenerator> _portals;
    engine::Ref<SimpleDimpleGenerator> _pickups;
    engine::Ref<PortalPopup> _portalOffer;
    engine::Ref<NoAdPopup> _videoNotice;
    std::vector<engine::Ref<SuperpowerPopup>> _superpowerOffers;
    std::vector<engine::Ref<GiantPopItIsland>> _islands;
};
