#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class VirtualCamera;
}

// Points the virtual camera on its object at the object with the tag once one exists (the
// player is made after the camera).
class FollowCameraTarget : public engine::Component {
public:
    ENGINE_COMPONENT(FollowCameraTarget)

    std::string targetTag = "Player";

protected:
    void OnLateFrame() override;
};
