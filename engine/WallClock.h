#pragma once
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/DateTime.h"

namespace engine {

// The wall clock, injectable: the system clock with a window, simulated headless.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual DateTime NowUtc() const = 0;
    virtual DateTime NowLocal() const = 0;
    // Moves the clock forward (a device asleep, a test's jump); the system clock ignores it.
    virtual void Jump(double /*seconds*/) {}
};

// Starts at a given time and advances with the engine's real time.
class SimulatedWallClock : public IWallClock {
public:
    SimulatedWallClock(DateTime start, std::function<int64_t()> realMicros)
        : _start(start), _realMicros(std::move(realMicros)) {}
    DateTime NowUtc() const override { return {_start.unixMicros + _realMicros() + _jumpMicros, 0}; }
    DateTime NowLocal() const override {
        return {_start.unixMicros + _realMicros() + _jumpMicros, _start.offsetSeconds};
    }
    void Jump(double seconds) override { _jumpMicros += std::llround(seconds * 1e6); }

private:
    DateTime _start;
    std::function<int64_t()> _realMicros;
    int64_t _jumpMicros = 0;
};

}  // namespace engine
