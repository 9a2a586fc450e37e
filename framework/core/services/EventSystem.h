#pragma once
#include "engine/Component.h"

namespace Strova {

// Marks the one persistent "Event System" object. The engine routes pointer input to the UI by
// itself every frame, so this object only stands for that shared dispatcher.
class EventSystem : public engine::Component {
public:
    ENGINE_COMPONENT(EventSystem)
};

}  // namespace Strova
