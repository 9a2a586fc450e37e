#pragma once
#include <algorithm>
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

// Starts at a given time and advances with the engine's real time. It stops at the calendar's
// last instant (9999-12-31T23:59:59.999999, in UTC and in the start's zone alike), so every date
// written from it can be read back; jumps saturate there too.
class SimulatedWallClock : public IWallClock {
public:
    SimulatedWallClock(DateTime start, std::function<int64_t()> realMicros)
        : _start(start), _realMicros(std::move(realMicros)) {}
    DateTime NowUtc() const override { return {Instant(), 0}; }
    DateTime NowLocal() const override { return {Instant(), _start.offsetSeconds}; }
    void Jump(double seconds) override {
        if (std::isnan(seconds)) return;
        // Anything longer than the whole calendar lands past its end anyway.
        constexpr double span = static_cast<double>(Span);
        double micros = std::clamp(seconds * 1e6, -span, span);
        _jumpMicros = std::clamp(_jumpMicros + static_cast<int64_t>(std::llround(micros)), -Span, Span);
    }

private:
    static constexpr int64_t Span = DateTime::MaxUnixMicros - DateTime::MinUnixMicros;

    int64_t Instant() const {
        // Both readings of the instant stay inside the calendar.
        const int64_t offset = int64_t{_start.offsetSeconds} * 1'000'000;
        const int64_t first = DateTime::MinUnixMicros + std::max<int64_t>(0, -offset);
        const int64_t last = DateTime::MaxUnixMicros - std::max<int64_t>(0, offset);
        // Each part is far inside 64 bits: the start and jumps within the calendar, real time a run's.
        return std::clamp(_start.unixMicros + _realMicros() + _jumpMicros, first, last);
    }

    DateTime _start;
    std::function<int64_t()> _realMicros;
    int64_t _jumpMicros = 0;
};

}  // namespace engine
