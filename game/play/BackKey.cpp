#include "game/play/BackKey.h"

#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "game/play/StoragePopUpController.h"
#include "game/ui/ConfirmPopup.h"
#include "game/ui/OptionPopup.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupSystem.h"

namespace {
constexpr const char* OptionsId = "options";

PopupSystem* Popups() { return PopupSystem::InScene(); }

Popup* OpenOptions() {
    PopupSystem* popups = Popups();
    Popup* options = popups ? popups->Find(OptionsId) : nullptr;
    return options && options->Owner().ActiveInHierarchy() ? options : nullptr;
}
}  // namespace

void BackKey::OnFrame() {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) Back();
}

void BackKey::Back() {
    if (!CloseOpen()) ToggleOptions();
}

bool BackKey::CloseOpen() {
    // A question over the options is answered No first.
    if (PopupSystem* popups = Popups())
        if (auto* confirm = dynamic_cast<ConfirmPopup*>(popups->Find(OptionPopup::ResetConfirmId)); confirm && confirm->IsOpen()) {
            confirm->No();
            return true;
        }
    if (auto* storage = engine::Scenes::Current().FindObjectOfType<StoragePopUpController>(); storage && storage->IsOpen()) {
        storage->ReqPopUpClose();
        return true;
    }
    if (OpenOptions()) {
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
