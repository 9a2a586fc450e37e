#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class Text;
}

// The countdown of a giant pop-it stage, shown with two decimals. It runs while active and
// raises OnTimeOver once when the time left reaches 0.
class GiantPopItIslandTimer : public engine::Component {
public:
    ENGINE_COMPONENT(GiantPopItIslandTimer)
    static constexpr const char* TextFormat = "{0:N2}";

    engine::Ref<engine::Text> _timerCountText;
    bool isActive = true;
    float timerMaxDuration = 30;

    engine::Transient<engine::Event<>> OnTimerStart;
    engine::Transient<engine::Event<>> OnTimeOver;

    void Run();
    void Pause() { isActive = false; }
    void Initialize() { _timerDuration = timerMaxDuration; }
    void AddTime(float seconds) { _timerDuration = _timerDuration + seconds; }
    float TimeLeft() const { return _timerDuration; }

protected:
    void OnWake() override { Initialize(); }
    void OnFrame() override;

private:
    engine::Transient<float> _timerDuration;
};
