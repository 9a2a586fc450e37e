/*
 * Decides whether a bonus pickup may appear, then spawns and arms it. CheckGenerationProbability
 * tests the cooldown and rolls the chance; GenerateSimpleDimple tests neither and only restarts
 * the cooldown, so a caller has to ask first. OnFrame counts the cooldown down, and _last keeps
 * the newest pickup for the snapshot.
 */
#include "game/play/SimpleDimpleGenerator.h"

#include "engine/Clock.h"
#include "engine/Console.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/StateSnapshot.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/ExtraCoinDatabase.h"
#include "game/data/GameConfig.h"
#include "game/play/PlayerController.h"
#include "game/play/SimpleDimple.h"
#include "game/ui/UIController.h"
#include "game/tl/ObjectPool.h"
#include "game/world/IslandTile.h"

void SimpleDimpleGenerator::OnStart() {
    _generateProbability = GameConfig::GetFloatOrZero("dimple", "open_rate");
    _goldenProbability = GameConfig::GetFloatOrZero("dimple", "gold_rate");
    if (const SimpleDimple* prefab = simpleDimpleTemplate.Get()) Orvane::TL::ObjectPool::CreatePool(prefab->Owner(), 1);
    // The callback holds a Ref, so a snapshot requested after the generator is gone gets an empty
    // object.
    engine::StateSnapshot::Register(SnapshotSection, [ref = engine::Ref<SimpleDimpleGenerator>(this)] {
        const SimpleDimpleGenerator* generator = ref.Get();
        return generator ? generator->Snapshot() : engine::Json::object();
    });
}

void SimpleDimpleGenerator::OnDestroy() {
    // The section is registered in OnStart, so a generator destroyed before starting has nothing
    // of its own to remove.
    if (WasStarted()) engine::StateSnapshot::Unregister(SnapshotSection);
}

void SimpleDimpleGenerator::OnFrame() {
    if (_cooldown > 0) _cooldown = _cooldown - static_cast<float>(engine::Time::DeltaTime());
}

// No random number is drawn during the cooldown. With a rate of 0.25, a draw of 0.2 passes and one
// of 0.3 fails.
bool SimpleDimpleGenerator::CheckGenerationProbability() {
    if (_cooldown > 0) return false;
    return engine::Random::Current().Value() <= _generateProbability;
}

SimpleDimple* SimpleDimpleGenerator::GenerateSimpleDimple(IslandTile& tile) {
    const bool golden = engine::Random::Current().Value() <= _goldenProbability;
    const SimpleDimple* prefab = golden ? goldenSimpleDimpleTemplate.Get() : simpleDimpleTemplate.Get();
    PlayerController* player = playerController.Get();
    if (!prefab || !player) {
        engine::Console::Error("The pickup generator lacks its templates or its player", &Owner());
        return nullptr;
    }
    // Restarted only after the checks above, so a failed attempt doesn't use up the cooldown.
    _cooldown = cooldownMax;
    const auto* coins = DatabaseCenter::Get<ExtraCoinDatabase>();
    // Without the coin database the pickup still spawns, worth 0 coins.
    const int amount =
        coins ? coins->GetCoinAmount(golden ? ExtraCoinType::GoldenSimpleDimple : ExtraCoinType::SimpleDimple) : 0;
    SimpleDimple& pickup = Orvane::TL::ObjectPool::Spawn(*prefab, tile.GetTransform().Position());
    pickup.UIcamera = UIcamera;
    pickup.InGameUI = InGameUICanvas;
    pickup.Initialize(amount, *player, uiController.Get());
    pickup.SetTileId(tile.id);
    // Arm makes the pickup takeable, so it follows the calls that set its amount, player and tile.
    // The scale comes from the template because a reused clone may still be shrunk.
    pickup.Arm(prefab->GetTransform().LocalScale());
    _last = engine::Ref<SimpleDimple>(pickup);
    pickup.Record("spawned");
    return &pickup;
}

engine::Json SimpleDimpleGenerator::Snapshot() const {
    const SimpleDimple* last = _last->Get();
    // _last can still point at a pickup that is no longer active; the snapshot then reports an
    // empty "current".
    const bool out = last && last->Owner().ActiveInHierarchy();
    return {{"cooldown", _cooldown.Get()},
            {"probability", _generateProbability.Get()},
            {"goldenProbability", _goldenProbability.Get()},
            {"current", out ? last->Snapshot() : engine::Json()}};
}

SimpleDimple* SimpleDimpleGenerator::LastPickup() const { return _last->Get(); }
