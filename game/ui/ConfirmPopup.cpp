#include "game/ui/ConfirmPopup.h"

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"
#include "game/ui/PopupSystem.h"

void ConfirmPopup::OnWake() {
    if (auto* button = yesButton.Get()) button->OnClick.Add(this, &ConfirmPopup::Yes);
    if (auto* button = noButton.Get()) button->OnClick.Add(this, &ConfirmPopup::No);
}

// Through the popup system when it holds this popup, so the close is seen like any other.
void ConfirmPopup::No() {
    PopupSystem* popups = PopupSystem::InScene();
    if (popups && popups->Find(id) == this)
        popups->Close(id);
    else
        Close();
}

void ConfirmPopup::Open() {
    Owner().SetActive(true);
    _open = true;
    onOpen.Raise();
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(&t);
    t.SetLocalScale(engine::Vec3::Zero());
    engine::Tweens::Scale(t, 1.0f, ScaleDuration).SetEase(engine::Ease::OutBack);
}

void ConfirmPopup::Yes() {
    if (!_open) return;
    No();
    onYes.Raise();
}

void ConfirmPopup::Close() {
    if (!_open) return;
    _open = false;
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(&t);
    engine::Ref<engine::SceneObject> object(Owner());
    engine::Tweens::Scale(t, 0.0f, ScaleDuration).SetEase(engine::Ease::InBack).OnComplete([object] {
        if (object) object->SetActive(false);
    });
    onClose.Raise();
}
