/*
 * Spawns portals from a pool, at most one current at a time, and takes them away again.
 * CheckGenerationProbability tells whether one is due; GeneratePortal does not repeat that check,
 * so the caller has to ask first. The active shops decide both whether portals appear and which
 * island they lead to. A portal's return or end of life leads to RemoveCurrentPortal, which
 * recycles it or leaves that to the portal itself.
 */
#include "game/world/PortalGenerator.h"

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/Random.h"
#include "engine/StateSnapshot.h"
#include "game/data/GameConfig.h"
#include "game/play/GiantPopItIsland.h"
#include "game/tl/ObjectPool.h"
#include "game/world/IPlacedObject.h"
#include "game/world/IslandTile.h"
#include "game/world/PortalController.h"
#include "game/world/World.h"

void PortalGenerator::OnStart() {
    _portalGenerateProbability = GameConfig::GetFloatOrZero("popit", "king_rate");
    if (const PortalController* prefab = portalTemplate.Get()) {
        Orvane::TL::ObjectPool::CreatePool(prefab->Owner(), PoolSize);
        _poolMade = true;
    } else {
        engine::Console::Error("The portal generator has no portal template; no portal will appear", &Owner());
    }
    // The callback holds a Ref instead of this, and gives an empty object once the generator is
    // gone.
    engine::StateSnapshot::Register(SnapshotSection, [ref = engine::Ref<PortalGenerator>(this)] {
        const PortalGenerator* generator = ref.Get();
        return generator ? generator->Snapshot() : engine::Json::object();
    });
}

void PortalGenerator::OnDestroy() {
    // The section is registered in OnStart, so a generator that never started must not remove one
    // it did not register.
    if (WasStarted()) engine::StateSnapshot::Unregister(SnapshotSection);
}

void PortalGenerator::OnFrame() {
    if (_cooldown > 0) _cooldown = _cooldown - static_cast<float>(engine::Time::DeltaTime());
}

// False also when there is no world, no such store, or the store is not a component; dynamic_cast
// passes a null pointer through as null.
bool PortalGenerator::ShopActive(int id) const {
    const World* w = world.Get();
    const IPlacedObject* shop = w ? w->GetStore(id) : nullptr;
    const auto* component = dynamic_cast<const engine::Component*>(shop);
    return component && component->Owner().ActiveInHierarchy();
}

bool PortalGenerator::StoreEnabled() const {
    bool any = false;
    for (int id : ShopIds) any = ShopActive(id) || any;
    return any;
}

bool PortalGenerator::CheckGenerationProbability() {
    // Both conditions come before the draw, so no random number is used up while a portal is
    // impossible. With a probability of 0.25, a draw of 0.2 passes and 0.3 fails.
    if (!StoreEnabled() || _cooldown > 0) return false;
    return engine::Random::Current().Value() <= _portalGenerateProbability;
}

// The order matters: with shops 10101 and 10301 both active, the portal leads to
// giantPopItIsland2. If that reference is empty the result is null, without falling back to a
// lower island.
GiantPopItIsland* PortalGenerator::GetGiantPopItIsland() const {
    if (ShopActive(10301)) return giantPopItIsland2.Get();
    if (ShopActive(10201)) return giantPopItIsland1.Get();
    if (ShopActive(10101)) return giantPopItIsland0.Get();
    return nullptr;
}

PortalController* PortalGenerator::GeneratePortal(IslandTile& tile) {
    GiantPopItIsland* island = GetGiantPopItIsland();
    // A portal that leads nowhere would strand whoever takes it.
    if (!island) {
        engine::Console::Warning("No portal on tile " + std::to_string(tile.id) + ": no giant island is open yet", &Owner());
        return nullptr;
    }
    const PortalController* prefab = portalTemplate.Get();
    if (!prefab || !_poolMade) return nullptr;
    // The old portal goes first, while _returnKey and _lifeKey still hold its subscriptions; they
    // are overwritten below.
    if (_currentPortal->Get()) RemoveCurrentPortal();
    // Started only after the checks above, so a refused attempt costs no waiting time.
    _cooldown = cooldownMax;
    PortalController& portal = Orvane::TL::ObjectPool::Spawn(*prefab, tile.GetTransform().Position());
    portal.Initialize(island);
    portal.SetTileId(tile.id);
    _currentPortal = engine::Ref<PortalController>(portal);
    _returnKey = portal.OnPlayerReturn->Add(this, &PortalGenerator::RemoveCurrentPortal);
    _lifeKey = portal.OnLifeTimeEnd->Add(this, &PortalGenerator::RemoveCurrentPortal);
    portal.Record("spawned");
    return &portal;
}

void PortalGenerator::RemoveCurrentPortal() {
    PortalController* portal = _currentPortal->Get();
    if (!portal) return;
    // The object will be reused, so handlers left on it would fire during its next life as well.
    portal->OnPlayerReturn->Remove(_returnKey);
    portal->OnLifeTimeEnd->Remove(_lifeKey);
    // Forgotten before it is recycled, so a further call finds no current portal and returns
    // early.
    _currentPortal = engine::Ref<PortalController>();
    portal->Record("removed");
    // A portal still holding the player (asking, or on the trip) only disappears; its object goes
    // back to the pool once the player is free, so no new portal can take it over meanwhile.
    if (portal->IsAsking() || portal->IsEntered()) {
        portal->ReleaseWhenFree();
        portal->Owner().SetActive(false);
        return;
    }
    Orvane::TL::ObjectPool::Recycle(portal->Owner());
}

engine::Json PortalGenerator::Snapshot() const {
    const PortalController* portal = _currentPortal->Get();
    return {{"cooldown", _cooldown.Get()},
            {"probability", _portalGenerateProbability.Get()},
            {"current", portal ? portal->Snapshot() : engine::Json()}};
}

PortalController* PortalGenerator::CurrentPortal() const { return _currentPortal->Get(); }
