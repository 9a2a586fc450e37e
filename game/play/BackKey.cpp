/*
 * Turns an Escape press into one action: close the storage popup, else close the options, else
 * open them. No state is kept; each call looks at the current scene afresh.
 */
#include "game/play/BackKey.h"

#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "game/play/StoragePopUpController.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupSystem.h"

namespace {
constexpr const char* OptionsId = "options";

// The scene's popup system, without making one where there is none.
PopupSystem* Popups() {
    if (PopupSystem* cached = PopupSystem::Existing()) return cached;
    return engine::Scenes::Current().FindObjectOfType<PopupSystem>();
}

Popup* OpenOptions() {
    PopupSystem* popups = Popups();
    Popup* options = popups ? popups->Find(OptionsId) : nullptr;
    // A popup that is found may still be closed; being active in the hierarchy is what counts as
    // open.
    return options && options->Owner().ActiveInHierarchy() ? options : nullptr;
}
}  // namespace

void BackKey::OnFrame() {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) Back();
}

void BackKey::Back() {
    // When CloseOpen returns false the options are not open, so the toggle can only open them
    // here.
    if (!CloseOpen()) ToggleOptions();
}

bool BackKey::CloseOpen() {
    if (auto* storage = engine::Scenes::Current().FindObjectOfType<StoragePopUpController>(); storage && storage->IsOpen()) {
        storage->ReqPopUpClose();
        return true;
    }
    if (OpenOptions()) {
        // Popups() is not null here, as OpenOptions has just found the options through it.
        Popups()->Close(OptionsId);
        return true;
    }
    return false;
}

void BackKey::ToggleOptions() {
    PopupSystem* popups = Popups();
    if (!popups || !popups->Find(OptionsId)) return;
    if (OpenOptions()) popups->Close(OptionsId);
    else popups->Open(OptionsId);
}
