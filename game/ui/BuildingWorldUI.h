#pragma once
#include "engine/Component.h"
#include "engine/Ease.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class SceneObject;
}
class WorldUIController;

// What the shop and storage labels share: they scale in when the player comes within
// enableDistance (horizontally), follow the camera sideways while shown, and scale out when the
// player walks away. They start at scale 0 and do nothing until their WorldUIController is
// initialised.
class BuildingWorldUI : public engine::Component {
public:
    BuildingWorldUI() = default;

    engine::Event<> LabelShown;  // listeners are not copied into clones
    engine::Event<> LabelHidden;
    float enableDuration = 0.25f;
    engine::Ease enableEase = engine::Ease::OutBack;
    engine::Ease disableEase = engine::Ease::InBack;
    float enableDistance = 7;

    void Enable();
    void Disable();
    bool IsActive() const { return _active; }

protected:
    void OnWake() override;
    void OnFrame() override;
    // True while the proximity check is suspended.
    virtual bool ProximityPaused() const { return false; }

    engine::Transient<bool> _active = false;
    engine::Transient<engine::Ref<engine::SceneObject>> _playerController;  // the object tagged "Player"
    engine::Transient<engine::Ref<WorldUIController>> _worldUIController;

private:
    bool Initialized() const;
    engine::SceneObject* Player();
};
