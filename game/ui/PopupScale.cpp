/*
 * Both tweens run on the local scale, GrowIn from zero to 1 and ShrinkAway from whatever scale the
 * window has at that moment down to 0.
 */
#include "game/ui/PopupScale.h"

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"

void PopupScale::GrowIn(engine::Transform& window, float seconds) {
    engine::Tweens::Kill(&window);
    window.SetLocalScale(engine::Vec3::Zero());
    engine::Tweens::Scale(window, 1.0f, seconds).SetEase(engine::Ease::OutBack);
}

void PopupScale::ShrinkAway(engine::SceneObject& object, float seconds) {
    engine::Transform& window = object.GetTransform();
    engine::Tweens::Kill(&window);
    // The object may be gone when the tween completes, so the callback holds a Ref and tests it.
    engine::Ref<engine::SceneObject> ref(object);
    engine::Tweens::Scale(window, 0.0f, seconds).SetEase(engine::Ease::InBack).OnComplete([ref] {
        if (ref) ref->SetActive(false);
    });
}
