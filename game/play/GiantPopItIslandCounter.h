/*
 * Declares the component that mirrors a giant panel's counts on screen by reading them each frame.
 */
#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine
class GiantPopItPanelController;

// The stage's progress: a bar and "popped/total".
class GiantPopItIslandCounter : public engine::Component {
public:
    ENGINE_COMPONENT(GiantPopItIslandCounter)
    static constexpr const char* TextFormat = "{0}/{1}";

    engine::Ref<engine::Slider> _popitProgressSliderUI;
    engine::Ref<engine::Text> _counterText;
    // Set by Initialize at each stage start; while it is empty the bar and text keep what they
    // last showed.
    engine::Ref<GiantPopItPanelController> _giantPopItPanelController;

    void Initialize(GiantPopItPanelController& panel);

protected:
    void OnFrame() override;
};
