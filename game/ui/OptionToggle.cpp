/*
 * Keeps the switch's value and its two pictures, with separate paths for a click, which notifies
 * listeners, and for a silent update.
 */
#include "game/ui/OptionToggle.h"

#include "engine/Button.h"
#include "engine/SceneObject.h"


void OptionToggle::OnWake() {
    if (auto* button = GetComponent<engine::Button>()) button->OnClick.Add(this, &OptionToggle::OnClick);
}

void OptionToggle::SetIsOn(bool on) {
    _isOn = on;
    OnValueChanged.Raise(on);
}

void OptionToggle::SetValueWithoutNotify(bool val) {
    _isOn = val;
    ShowObjects();
}

void OptionToggle::OnClick() {
    SetIsOn(!_isOn);
    // Drawn after the listeners ran, so a value they changed is the one shown.
    ShowObjects();
}

void OptionToggle::ShowObjects() {
    if (auto* on = onObject.Get()) on->SetActive(_isOn);
    if (auto* off = offObject.Get()) off->SetActive(!_isOn);
}
