#include "game/ui/OptionPopup.h"

#include "engine/Button.h"
#include "engine/Console.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"
#include "game/ui/OptionSystem.h"
#include "game/ui/OptionToggle.h"

void OptionPopup::OnWake() {
    if (auto* button = closeButton.Get()) button->OnClick.Add(this, &OptionPopup::Close);
    if (auto* toggle = sfxToggle.Get()) toggle->OnValueChanged.Add(this, &OptionPopup::OnSfxChanged);
    if (auto* toggle = vibrationToggle.Get()) toggle->OnValueChanged.Add(this, &OptionPopup::OnVibrationChanged);
    if (!optionSystem) engine::Console::Error("OptionPopup has no option system; its toggles change nothing", &Owner());
}

void OptionPopup::OnSfxChanged(bool on) {
    if (optionSystem) optionSystem->SetSfxOn(on);
}

void OptionPopup::OnVibrationChanged(bool on) {
    if (optionSystem) optionSystem->SetVibrationOn(on);
}

void OptionPopup::Open() {
    Owner().SetActive(true);
    engine::Transform& t = GetTransform();
    // A close still shrinking the window would hide it again when it ends.
    engine::Tweens::Kill(&t);
    t.SetLocalScale(engine::Vec3::Zero());
    engine::Tweens::Scale(t, 1.0f, ScaleDuration).SetEase(engine::Ease::OutBack);
    if (!optionSystem) return;
    if (auto* toggle = sfxToggle.Get()) toggle->SetValueWithoutNotify(optionSystem->SfxOn());
    if (auto* toggle = vibrationToggle.Get()) toggle->SetValueWithoutNotify(optionSystem->VibrationOn());
}

void OptionPopup::Close() {
    engine::Transform& t = GetTransform();
    engine::Tweens::Kill(&t);
    engine::Ref<engine::SceneObject> object(Owner());
    engine::Tweens::Scale(t, 0.0f, ScaleDuration).SetEase(engine::Ease::InBack).OnComplete([object] {
        if (object) object->SetActive(false);
    });
    onClose.Raise();
}
