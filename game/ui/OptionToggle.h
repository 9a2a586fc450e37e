#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class SceneObject;
}

// An on/off switch of the options popup. A click on the button of its object flips it and
// shows onObject while on, offObject while off.
class OptionToggle : public engine::Component {
public:
    ENGINE_COMPONENT(OptionToggle)
    OptionToggle() = default;

    engine::Ref<engine::SceneObject> onObject;
    engine::Ref<engine::SceneObject> offObject;
    engine::Event<bool> OnValueChanged;  // not copied into clones

    bool IsOn() const { return _isOn; }
    // Raises OnValueChanged with the new value; the on/off objects stay as they are.
    void SetIsOn(bool on);
    void SetValueWithoutNotify(bool val);
    void OnClick();

protected:
    void OnWake() override;

private:
    void ShowObjects();
    bool _isOn = false;
};
