#pragma once
#include "engine/Component.h"

namespace engine {

// Lets pointers reach the UI of the canvas it sits on. Disabled, the canvas takes no clicks or
// drags (they pass to whatever lies below it).
class UiRaycaster : public Component {
public:
    ENGINE_COMPONENT(UiRaycaster)
};

}  // namespace engine
