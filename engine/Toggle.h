#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace engine {

// An on/off switch; a click flips it. Setting the value shows the optional graphic exactly while
// it is on.
class Toggle : public Component, public IPointerClickHandler {
public:
    ENGINE_COMPONENT(Toggle)
    Toggle() = default;

    Ref<SceneObject> graphic;
    Event<bool> OnValueChanged;  // not copied into clones

    bool IsOn() const { return _isOn; }
    // Raises OnValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    void OnPointerClick() override { SetIsOn(!_isOn); }
    bool AcceptsClicks() const override { return _interactable; }

private:
    void ShowGraphic();
    bool _isOn = false;
    bool _interactable = true;
};

}  // namespace engine
