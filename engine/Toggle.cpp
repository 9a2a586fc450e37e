/*
 * Stores a switch's value and shows or hides its graphic before OnValueChanged is raised; an
 * unchanged value raises nothing.
 */
#include "engine/Toggle.h"

#include "engine/SceneObject.h"

namespace engine {


void Toggle::SetIsOn(bool on) {
    if (on == _isOn) return;
    SetIsOnWithoutNotify(on);
    OnValueChanged.Raise(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (SceneObject* g = graphic.Get()) g->SetActive(_isOn);
}

}  // namespace engine
