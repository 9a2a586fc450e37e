#pragma once
#include "framework/core/ICoreService.h"

namespace engine {
class SceneObject;
}

namespace Strova {

// Owns the persistent "Event System" object every canvas shares, when configured to make one.
class IInputService : public virtual ICoreService {
public:
    // Null when none was made.
    virtual engine::SceneObject* EventSystem() const = 0;
};

}  // namespace Strova
