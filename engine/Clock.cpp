/*
 * Advances real and scaled time by one frame and works out how many fixed physics steps are due.
 * Unused scaled time stays in an accumulator for later frames, and the Time functions forward to
 * the current engine's clock.
 */
#include "engine/Clock.h"

#include <cmath>

#include "engine/Engine.h"

namespace engine {

int Clock::BeginFrame(int64_t realMicros) {
    if (realMicros < 0) realMicros = 0;
    _frame++;
    _unscaledMicros += realMicros;
    _unscaledDelta = static_cast<double>(realMicros) * 1e-6;
    _delta = _unscaledDelta * _timeScale;
    _time += _delta;
    _scaledAccumulatorMicros += static_cast<double>(realMicros) * _timeScale;
    int steps = 0;
    // A half-microsecond tolerance keeps scaled accumulation from losing a step to rounding.
    while (_scaledAccumulatorMicros + 0.5 >= static_cast<double>(_fixedMicros) && steps < _maxSteps) {
        _scaledAccumulatorMicros -= static_cast<double>(_fixedMicros);
        steps++;
    }
    // After a frame that hit the cap, the whole steps still owed are dropped and only the
    // remainder is kept, so a long stall is not caught up over later frames. With 20000 per step,
    // 250000 gives 10 steps, and the 50000 left becomes 10000.
    if (steps == _maxSteps && _scaledAccumulatorMicros > static_cast<double>(_fixedMicros))
        _scaledAccumulatorMicros = std::fmod(_scaledAccumulatorMicros, static_cast<double>(_fixedMicros));
    return steps;
}

double Time::DeltaTime() { return Engine::Current().GetClock().DeltaTime(); }
double Time::UnscaledDeltaTime() { return Engine::Current().GetClock().UnscaledDeltaTime(); }
double Time::FixedDeltaTime() { return Engine::Current().GetClock().FixedDeltaTime(); }
double Time::TimeSinceStart() { return Engine::Current().GetClock().Time(); }
double Time::UnscaledTime() { return Engine::Current().GetClock().UnscaledTime(); }
double Time::TimeScale() { return Engine::Current().GetClock().TimeScale(); }
void Time::SetTimeScale(double s) { Engine::Current().GetClock().SetTimeScale(s); }
uint64_t Time::FrameCount() { return Engine::Current().GetClock().FrameCount(); }
int Time::TargetFrameRate() { return Engine::Current().GetClock().TargetFrameRate(); }
void Time::SetTargetFrameRate(int fps) { Engine::Current().GetClock().SetTargetFrameRate(fps); }

}  // namespace engine
