#pragma once
#include <memory>

#include "engine/Object.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
}
class OptionSystem;
class OptionToggle;

// The options window: sound and vibration toggles over the stored options, and a close button.
class OptionPopup : public Popup {
public:
    ENGINE_COMPONENT(OptionPopup)
    static constexpr double ScaleDuration = 0.35;

    std::shared_ptr<OptionSystem> optionSystem;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<OptionToggle> sfxToggle;
    engine::Ref<OptionToggle> vibrationToggle;

    void Initialize() override {}
    // Shows the toggles in the stored state without changing any option.
    void Open() override;
    void Close() override;

protected:
    void OnWake() override;

private:
    void OnSfxChanged(bool on);
    void OnVibrationChanged(bool on);
};
