/*
 * Tracks in _open whether the question is showing, so that repeated clicks during the closing
 * animation have no effect. Both buttons end in No, which picks the way to close.
 */
#include "game/ui/ConfirmPopup.h"

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "game/ui/PopupSystem.h"
#include "game/ui/PopupScale.h"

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
    PopupScale::GrowIn(GetTransform(), ScaleDuration);
}

void ConfirmPopup::Yes() {
    if (!_open) return;
    // The close is requested before onYes is raised, so a listener runs after it.
    No();
    onYes.Raise();
}

void ConfirmPopup::Close() {
    // Keeps onClose to one call per opening.
    if (!_open) return;
    _open = false;
    PopupScale::ShrinkAway(Owner(), ScaleDuration);
    onClose.Raise();
}
