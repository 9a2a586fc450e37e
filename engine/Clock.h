#pragma once
#include <cstdint>

namespace engine {

// The engine's clocks. Real (unscaled) time advances by the frame time (simulated headless, measured
// with a window); scaled time by the frame time times the time scale. Physics steps are counted in
// integer microseconds so the number of steps per frame never drifts.
class Clock {
public:
    Clock(int64_t frameMicros, int64_t fixedMicros) : _frameMicros(frameMicros), _fixedMicros(fixedMicros) {}

    // Advances one frame by realMicros of real time; returns the physics steps due this frame.
    int BeginFrame(int64_t realMicros);

    double DeltaTime() const { return _inPhysics ? FixedDeltaTime() : _delta; }
    double UnscaledDeltaTime() const { return _unscaledDelta; }
    double FixedDeltaTime() const { return static_cast<double>(_fixedMicros) * 1e-6; }
    double Time() const { return _time; }                  // scaled seconds since start
    double UnscaledTime() const { return static_cast<double>(_unscaledMicros) * 1e-6; }
    int64_t UnscaledMicros() const { return _unscaledMicros; }
    double TimeScale() const { return _timeScale; }
    void SetTimeScale(double s) { _timeScale = s < 0 ? 0 : s; }
    uint64_t FrameCount() const { return _frame; }
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    int64_t FrameMicros() const { return _frameMicros; }
    void SetFrameMicros(int64_t m) { _frameMicros = m; }
    int64_t FixedMicros() const { return _fixedMicros; }
    bool InPhysics() const { return _inPhysics; }
    void SetInPhysics(bool b) { _inPhysics = b; }
    int MaxStepsPerFrame() const { return _maxSteps; }

private:
    int64_t _frameMicros;
    int64_t _fixedMicros;
    int64_t _unscaledMicros = 0;
    double _scaledAccumulatorMicros = 0;
    double _delta = 0;
    double _unscaledDelta = 0;
    double _time = 0;
    double _timeScale = 1;
    uint64_t _frame = 0;
    int _targetFrameRate = -1;
    int _maxSteps = 10;
    bool _inPhysics = false;
};

// Static access to the current engine's clock, for game code.
struct Time {
    static double DeltaTime();
    static double UnscaledDeltaTime();
    static double FixedDeltaTime();
    static double TimeSinceStart();
    static double UnscaledTime();
    static double TimeScale();
    static void SetTimeScale(double s);
    static uint64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
