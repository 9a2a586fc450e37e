#include "game/play/GiantPopItIslandTimer.h"

#include "engine/Clock.h"
#include "engine/Format.h"
#include "engine/Text.h"

void GiantPopItIslandTimer::Run() {
    isActive = true;
    OnTimerStart->Raise();
}

void GiantPopItIslandTimer::OnFrame() {
    if (engine::Text* text = _timerCountText.Get()) text->text = engine::Format(TextFormat, _timerDuration.Get());
    if (!isActive || _timerDuration <= 0) return;
    _timerDuration = _timerDuration - static_cast<float>(engine::Time::DeltaTime());
    // Landing exactly on 0 ends the stage too; otherwise the player would stay on the island.
    if (_timerDuration <= 0) {
        _timerDuration = 0;
        isActive = false;
        OnTimeOver->Raise();
    }
}
