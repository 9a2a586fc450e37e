#pragma once
#include "engine/Object.h"
#include "engine/Transient.h"
#include "game/ui/BuildingWorldUI.h"
#include "game/ui/WorldUIController.h"

namespace engine {
class Camera;
}  // namespace engine

// The speech bubble above a helper: shown while the player is within enableDistance of the
// bubble itself (the helper walks), always facing the camera. It needs no WorldUIController.
class NPCMessageUI : public BuildingWorldUI {
public:
    ENGINE_COMPONENT(NPCMessageUI)
    NPCMessageUI() {
        enableDuration = 0.2f;
        enableDistance = 12;
    }

protected:
    void OnWake() override;
    void OnFrame() override;
    bool Ready() const override { return true; }
    engine::Vec3 Anchor() const override;
    void Follow(bool) override {}

private:
    engine::Transient<engine::Ref<engine::Camera>> _lookCamera;
    engine::Transient<LabelFacing> _facing;
};
