/*
 * Polls the panel every frame and shows its progress as a bar and a text, doing nothing while no
 * panel is set.
 */
#include "game/play/GiantPopItIslandCounter.h"

#include "engine/Format.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "game/play/GiantPopItPanelController.h"

// Empties the bar at once, so the fill of an earlier stage does not linger until the next frame.
void GiantPopItIslandCounter::Initialize(GiantPopItPanelController& panel) {
    _giantPopItPanelController = panel;
    if (engine::Slider* bar = _popitProgressSliderUI.Get()) bar->SetValue(0);
}

void GiantPopItIslandCounter::OnFrame() {
    const GiantPopItPanelController* panel = _giantPopItPanelController.Get();
    if (!panel) return;
    // With 3 of 12 bubbles popped the bar stands at 0.25 and the text reads "3/12".
    const int popped = panel->GetPoppedCount();
    const int total = panel->GetPopItCount();
    // A panel without bubbles shows an empty bar, not a division by zero.
    if (engine::Slider* bar = _popitProgressSliderUI.Get())
        bar->SetValue(total > 0 ? static_cast<float>(popped) / static_cast<float>(total) : 0.0f);
    if (engine::Text* text = _counterText.Get()) text->text = engine::Format(TextFormat, popped, total);
}
