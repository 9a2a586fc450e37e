#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class VirtualCamera;
}

// On the player: when a portal moves the player, the camera that follows it jumps along instead
// of sliding across the sea.
class PortalHandler : public engine::Component {
public:
    ENGINE_COMPONENT(PortalHandler)

    engine::Ref<engine::VirtualCamera> virtualCamera;

    void OnPortalEnter(engine::Vec3 deltaPosition) { TeleportCamera(deltaPosition); }
    void OnPortalExit(engine::Vec3 deltaPosition) { TeleportCamera(deltaPosition); }
    void TeleportCamera(engine::Vec3 deltaPosition);

protected:
    void OnWake() override;

private:
    engine::Transient<float> _xDamping;
};
