#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class Image;
class SceneObject;
class Slider;
class Text;
}  // namespace engine
class Minigame;

// The HUD side of the minigames: the round start button of the minigame the player stands at,
// and the overlay with the instruction, the progress bar and the leave button.
class MinigameUIController : public engine::Component {
public:
    ENGINE_COMPONENT(MinigameUIController)
    MinigameUIController() = default;

    engine::Ref<engine::SceneObject> minigameIcon;  // the start button
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::SceneObject> minigameOverlay;
    engine::Ref<engine::Text> tmpDirections;
    engine::Ref<engine::Slider> progressSlider;

    void SetMinigame(Minigame& minigame);
    void SetMinigameIcon(bool show);
    // The start button.
    void StartMinigame();
    void InitializeMinigameOverlay();
    void UpdateMinigameProgress(float progress);
    // Also the overlay's leave button.
    void EndMinigame();

    Minigame* CurrentMinigame() const { return _currentMinigame->Get(); }
    bool IsIconShown() const;
    bool IsOverlayShown() const;

private:
    engine::Transient<engine::Ref<Minigame>> _currentMinigame;
};
