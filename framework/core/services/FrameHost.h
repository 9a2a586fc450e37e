#pragma once
#include <functional>

#include "engine/Component.h"

namespace Strova {

// The frame host's component: routines run on it, and its disabling is reported.
class FrameHost : public engine::Component {
public:
    ENGINE_COMPONENT(FrameHost)
    std::function<void()> onDisabled;

protected:
    void OnDisable() override {
        if (onDisabled) onDisabled();
    }
};

}  // namespace Strova
