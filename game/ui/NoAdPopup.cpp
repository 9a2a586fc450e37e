/*
 * Runs the whole notice as a chain of scale tweens: Open grows it and then calls Close, which
 * waits, shrinks it and deactivates the object, 0.35 + 1 + 0.35 = 1.7 seconds in all.
 */
#include "game/ui/NoAdPopup.h"

#include "engine/SceneObject.h"
#include "engine/Tweens.h"

void NoAdPopup::Open() {
    Owner().SetActive(true);
    engine::Transform& t = GetTransform();
    // Cancels a shrink still pending from an earlier showing.
    engine::Tweens::Kill(&t);
    t.SetLocalScale(engine::Vec3::Zero());
    engine::Ref<NoAdPopup> self(this);
    engine::Tweens::Scale(t, 1.0f, ScaleDuration).SetEase(engine::Ease::OutBack).OnComplete([self] {
        if (self) self->Close();
    });
}

void NoAdPopup::Close() {
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(&t);
    engine::Ref<engine::SceneObject> object(Owner());
    engine::Tweens::Scale(t, 0.0f, ScaleDuration)
        .SetDelay(StayDuration)
        .SetEase(engine::Ease::InBack)
        .OnComplete([object] {
            if (object) object->SetActive(false);
        });
}
