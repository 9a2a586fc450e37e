#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class SceneObject;
}

// The marker on the current tutorial target tile; the arrow rests on its anchor when the player
// is close.
class TutorialTileArrow : public engine::Component {
public:
    ENGINE_COMPONENT(TutorialTileArrow)
    static constexpr double ArrowFlightSeconds = 0.35;

    engine::Ref<engine::SceneObject> arrowPosition;

    void TakeArrow(engine::SceneObject& arrow) const;
    // The arrow flies to the anchor and settles there unturned.
    static void FlyArrowTo(engine::SceneObject& arrow, engine::SceneObject& anchor);
};
