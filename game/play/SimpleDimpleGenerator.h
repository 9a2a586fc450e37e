#pragma once
#include "engine/Component.h"
#include "engine/Json.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine
class IslandTile;
class PlayerController;
class SimpleDimple;
class UIController;

// Places the bonus pickups: at most one per cooldownMax seconds, golden at the configured share,
// worth a random amount of coins from the band of the player's land count.
class SimpleDimpleGenerator : public engine::Component {
public:
    ENGINE_COMPONENT(SimpleDimpleGenerator)
    static constexpr const char* SnapshotSection = "pickup";

    engine::Ref<SimpleDimple> simpleDimpleTemplate;
    engine::Ref<SimpleDimple> goldenSimpleDimpleTemplate;
    engine::Ref<engine::SceneObject> InGameUICanvas;
    engine::Ref<engine::Camera> UIcamera;
    engine::Ref<UIController> uiController;
    engine::Ref<PlayerController> playerController;
    float cooldownMax = 120;

    bool CheckGenerationProbability();
    SimpleDimple* GenerateSimpleDimple(IslandTile& tile);

    float Cooldown() const { return _cooldown; }
    SimpleDimple* LastPickup() const;
    engine::Json Snapshot() const;

protected:
    void OnWake() override { _cooldown = 0; }
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    engine::Transient<float> _cooldown;
    engine::Transient<float> _generateProbability;
    engine::Transient<float> _goldenProbability;
    engine::Transient<engine::Ref<SimpleDimple>> _last;
};
