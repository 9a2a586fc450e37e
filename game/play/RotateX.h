#pragma once
#include "engine/Component.h"

// Turns its object about its local up axis, for show (a shrine's bolt).
class RotateX : public engine::Component {
public:
    ENGINE_COMPONENT(RotateX)
    float rotateSpeed = 90;  // degrees per second

protected:
    void OnFrame() override;
};
