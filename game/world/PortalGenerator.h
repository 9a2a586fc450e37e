#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Json.h"
#include "engine/Object.h"
#include "engine/Transient.h"

class GiantPopItIsland;
class IslandTile;
class PortalController;
class World;

// Places the portals to the giant pop-it islands: at most one out at a time, none for cooldownMax
// seconds after one appeared, and none before a shop is open. The island a portal leads to is
// the one of the highest shop unlocked.
class PortalGenerator : public engine::Component {
public:
    ENGINE_COMPONENT(PortalGenerator)
    static constexpr int PoolSize = 10;
    static constexpr int ShopIds[] = {10101, 10201, 10301};
    static constexpr const char* SnapshotSection = "portal";

    engine::Ref<PortalController> portalTemplate;
    engine::Ref<World> world;
    engine::Ref<GiantPopItIsland> giantPopItIsland0;
    engine::Ref<GiantPopItIsland> giantPopItIsland1;
    engine::Ref<GiantPopItIsland> giantPopItIsland2;
    float cooldownMax = 120;

    bool CheckGenerationProbability();
    // The portal placed on the tile (replacing the one out), or null when none can lead anywhere.
    PortalController* GeneratePortal(IslandTile& tile);
    void RemoveCurrentPortal();
    bool StoreEnabled() const;
    GiantPopItIsland* GetGiantPopItIsland() const;

    PortalController* CurrentPortal() const;
    float Cooldown() const { return _cooldown; }
    float Probability() const { return _portalGenerateProbability; }
    engine::Json Snapshot() const;

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    bool ShopActive(int id) const;

    engine::Transient<float> _portalGenerateProbability;
    engine::Transient<engine::Ref<PortalController>> _currentPortal;
    engine::Transient<float> _cooldown;
    engine::Transient<engine::EventKey> _returnKey, _lifeKey;
    engine::Transient<bool> _poolMade;
};
