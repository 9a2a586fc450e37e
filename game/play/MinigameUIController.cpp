/*
 * Links the HUD widgets to one remembered toy. SetMinigame stores it, and the start button, the
 * directions text and the leave button then act on that toy. Widgets and toy are looked up at the
 * moment of use, and a missing one is skipped.
 */
#include "game/play/MinigameUIController.h"

#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "game/play/Minigame.h"
#include "game/ui/AudioController.h"

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

bool IsShown(const engine::Ref<engine::SceneObject>& object) {
    const engine::SceneObject* o = object.Get();
    return o && o->ActiveSelf();
}

}  // namespace

void MinigameUIController::SetMinigame(Minigame& minigame) {
    _currentMinigame = minigame;
    if (engine::Image* image = icon.Get()) image->spriteId = minigame.icon;
    SetActive(minigameIcon, true);
}

void MinigameUIController::SetMinigameIcon(bool show) { SetActive(minigameIcon, show); }

bool MinigameUIController::IsIconShown() const { return IsShown(minigameIcon); }
bool MinigameUIController::IsOverlayShown() const { return IsShown(minigameOverlay); }

// The button is hidden last, so it ends up off whatever StartGame does to it, and even when the
// toy is gone.
void MinigameUIController::StartMinigame() {
    AudioController::Instance().Play(SoundType::UIMinigameEnter);
    if (Minigame* minigame = _currentMinigame->Get()) minigame->StartGame();
    SetActive(minigameIcon, false);
}

void MinigameUIController::InitializeMinigameOverlay() {
    SetActive(minigameOverlay, true);
    if (engine::Text* text = tmpDirections.Get())
        if (const Minigame* minigame = _currentMinigame->Get()) text->text = minigame->directions;
}

void MinigameUIController::UpdateMinigameProgress(float progress) {
    if (engine::Slider* slider = progressSlider.Get()) slider->SetValue(progress);
}

// Closes the overlay before telling the toy, so it goes away even if the toy no longer exists.
void MinigameUIController::EndMinigame() {
    SetActive(minigameOverlay, false);
    if (Minigame* minigame = _currentMinigame->Get()) minigame->EndGameFromUI();
}
