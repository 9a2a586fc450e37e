/*
 * Moves the tutorial arrow to an anchor with a short eased flight, used both for the marker's own
 * anchor and for the navigator's.
 */
#include "game/world/TutorialTileArrow.h"

#include "engine/SceneObject.h"
#include "engine/Tweens.h"

void TutorialTileArrow::TakeArrow(engine::SceneObject& arrow) const {
    if (engine::SceneObject* anchor = arrowPosition.Get()) FlyArrowTo(arrow, *anchor);
}

void TutorialTileArrow::FlyArrowTo(engine::SceneObject& arrow, engine::SceneObject& anchor) {
    engine::Transform& t = arrow.GetTransform();
    t.SetParent(&anchor.GetTransform());
    // A flight still running towards the previous anchor would compete with the new one over the
    // same transform. The targets below are local zeros, so they mean the new anchor only because
    // the parent was changed first.
    engine::Tweens::Kill(&t);
    engine::Tweens::MoveLocal(t, engine::Vec3::Zero(), ArrowFlightSeconds).SetEase(engine::Ease::OutQuad);
    engine::Tweens::RotateLocal(t, engine::Vec3::Zero(), ArrowFlightSeconds).SetEase(engine::Ease::OutQuad);
}
