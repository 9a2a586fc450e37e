#pragma once
#include <memory>

#include "engine/Object.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class LayoutGroup;
class RectTransform;
class SceneObject;
}  // namespace engine
class OptionSystem;
class OptionToggle;

// The options window: sound and vibration toggles over the stored options, the full-screen
// toggle that only a window shows and drives, "Reset progress" (which asks first, in the popup
// "reset_confirm"), the links and a close button. The rows stand one under the other: a hidden
// row leaves no gap, and the panel is as tall as its rows.
class OptionPopup : public Popup {
public:
    ENGINE_COMPONENT(OptionPopup)
    static constexpr double ScaleDuration = 0.35;
    static constexpr const char* ResetConfirmId = "reset_confirm";

    std::shared_ptr<OptionSystem> optionSystem;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<OptionToggle> sfxToggle;
    engine::Ref<OptionToggle> vibrationToggle;
    engine::Ref<OptionToggle> fullscreenToggle;
    engine::Ref<engine::Button> resetButton;
    engine::Ref<engine::RectTransform> panel;
    engine::Ref<engine::LayoutGroup> rows;
    // Below the last row, inside the panel.
    float rowsBottomMargin = 70;

    void Initialize() override {}
    // Shows the toggles in the stored state without changing any option.
    void Open() override;
    void Close() override;
    // The reset row: asks whether to reset.
    void AskReset();
    // A toggle's whole row (label and switch), or null.
    static engine::SceneObject* RowOf(const engine::Ref<OptionToggle>& toggle);
    // Sizes the rows' box and the panel to the rows shown, and lays them out.
    void FitPanel();

protected:
    void OnWake() override;
    void OnLateFrame() override { FitPanel(); }

private:
    void OnSfxChanged(bool on);
    void OnVibrationChanged(bool on);
};
