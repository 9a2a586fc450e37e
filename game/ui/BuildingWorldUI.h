#pragma once
#include "engine/Component.h"
#include "engine/Ease.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class SceneObject;
}
class WorldUIController;

// A label standing in the world that scales in when the player comes within enableDistance
// (horizontally) and scales out when the player walks away; it starts at scale 0. The shop and
// storage labels are measured from where their WorldUIController settled, follow the camera
// sideways through it while shown, and do nothing until it is initialised; a label on a walking
// character (NPCMessageUI) overrides the hooks below.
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
    // False while the label can neither show nor hide.
    virtual bool Ready() const;
    // The point the player's distance is measured from (its y is ignored).
    virtual engine::Vec3 Anchor() const;
    // Each frame the label is within reach: snapped as it shows, smoothed while it stays.
    virtual void Follow(bool snap);

    engine::Transient<bool> _active = false;
    engine::Transient<engine::Ref<engine::SceneObject>> _playerController;  // the object tagged "Player"
    engine::Transient<engine::Ref<WorldUIController>> _worldUIController;

private:
    engine::SceneObject* Player();
};
