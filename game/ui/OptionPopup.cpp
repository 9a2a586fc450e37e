/*
 * Connects the options window's controls to the shared OptionSystem and keeps the panel as tall as
 * its visible rows. Clicks on the toggles go to the option system, while Open copies the stored
 * values the other way. FitPanel runs on opening and again in every late frame, so a row hidden or
 * shown meanwhile changes the height.
 */
#include "game/ui/OptionPopup.h"

#include "engine/Button.h"
#include "engine/Console.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "game/ui/OptionSystem.h"
#include "game/ui/OptionToggle.h"
#include "game/ui/PopupSystem.h"
#include "game/ui/PopupScale.h"

void OptionPopup::OnWake() {
    if (auto* button = closeButton.Get()) button->OnClick.Add(this, &OptionPopup::Close);
    if (auto* toggle = sfxToggle.Get()) toggle->OnValueChanged.Add(this, &OptionPopup::OnSfxChanged);
    if (auto* toggle = vibrationToggle.Get()) toggle->OnValueChanged.Add(this, &OptionPopup::OnVibrationChanged);
    if (auto* button = resetButton.Get()) button->OnClick.Add(this, &OptionPopup::AskReset);
    if (!optionSystem) engine::Console::Error("OptionPopup has no option system; its toggles change nothing", &Owner());
}

void OptionPopup::OnSfxChanged(bool on) {
    if (optionSystem) optionSystem->SetSfxOn(on);
}

void OptionPopup::OnVibrationChanged(bool on) {
    if (optionSystem) optionSystem->SetVibrationOn(on);
}

void OptionPopup::AskReset() {
    PopupSystem* popups = PopupSystem::InScene();
    // The popup is looked up first, so a missing confirmation gives an error and never a reset
    // without a question.
    if (!popups || !popups->Find(ResetConfirmId)) {
        engine::Console::Error("The options have no reset confirmation; the progress is not reset", &Owner());
        return;
    }
    popups->Open(ResetConfirmId);
}

// Relies on the toggle being a direct child of its row; null when the toggle is missing or has no
// parent.
engine::SceneObject* OptionPopup::RowOf(const engine::Ref<OptionToggle>& toggle) {
    const OptionToggle* t = toggle.Get();
    engine::Transform* row = t ? t->GetTransform().Parent() : nullptr;
    return row ? &row->Owner() : nullptr;
}

void OptionPopup::FitPanel() {
    engine::LayoutGroup* layout = rows.Get();
    engine::RectTransform* box = layout ? layout->GetComponent<engine::RectTransform>() : nullptr;
    engine::RectTransform* frame = panel.Get();
    if (!box || !frame) return;
    float height = 0;
    int shown = 0;
    for (const engine::Transform* child : layout->GetTransform().Children()) {
        const auto* rect = child->Owner().GetComponent<engine::RectTransform>();
        // Hidden rows add neither height nor spacing.
        if (!rect || !child->Owner().ActiveSelf()) continue;
        height += rect->size.y * child->LocalScale().y;
        ++shown;
    }
    // Spacing lies only between rows: three rows of 100 with spacing 20 make 300 + 40 = 340.
    if (shown > 1) height += layout->spacing * static_cast<float>(shown - 1);
    // The rows hang from a point below the panel's top edge; the panel ends a margin below them.
    const float top = -box->anchoredPosition.y - box->size.y * (1 - box->pivot.y);
    box->size.y = height;
    // With a box pivot.y of 1 and an anchoredPosition.y of -120, top is 120, so rows of 340 and a
    // margin of 70 give a panel of 530.
    frame->size.y = top + height + rowsBottomMargin;
    layout->RebuildNow();
}

void OptionPopup::Open() {
    Owner().SetActive(true);
    // Fitted before it grows in, so the first frame already has the right height.
    FitPanel();
    PopupScale::GrowIn(GetTransform(), ScaleDuration);
    if (!optionSystem) return;
    if (auto* toggle = sfxToggle.Get()) toggle->SetValueWithoutNotify(optionSystem->SfxOn());
    if (auto* toggle = vibrationToggle.Get()) toggle->SetValueWithoutNotify(optionSystem->VibrationOn());
}

void OptionPopup::Close() {
    PopupScale::ShrinkAway(Owner(), ScaleDuration);
    onClose.Raise();
}
