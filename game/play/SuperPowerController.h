#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class BoxCollider;
class Renderer;
class SceneObject;
}  // namespace engine
class PlayerController;

// On the player: while a superpower has time left the player walks faster and the pop tool's
// roller is wide.
class SuperPowerController : public engine::Component {
public:
    ENGINE_COMPONENT(SuperPowerController)
    static constexpr const char* SnapshotSection = "superpower";

    // A mesh of the pop tool and the size it fills.
    struct MeshShape {
        std::string meshId;
        engine::Vec3 size{1, 1, 1};
    };

    float speedMultiplier = 1.5f;
    float superpowerDuration = 0;
    MeshShape cordMesh3, cordMesh5, rollMesh3, rollMesh5;
    engine::Ref<engine::Renderer> cordRend;
    engine::Ref<engine::Renderer> rollRend;
    engine::Ref<engine::BoxCollider> rollCollider;
    // Shown while the power runs.
    engine::Ref<engine::SceneObject> glow;

    void AddSuperPowerDuration(int seconds) { superpowerDuration += static_cast<float>(seconds); }
    bool IsActive() const { return _superPowerActive; }
    engine::Json Snapshot() const;

protected:
    void OnWake() override;
    void OnDestroy() override;
    void OnFrame() override;

private:
    void Apply(bool wide);

    engine::Transient<bool> _superPowerActive;
    engine::Transient<engine::Ref<PlayerController>> _playerController;
};
