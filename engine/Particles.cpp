/*
 * Runs the effect's clock: Play resets it and joins the animation list, then Advance adds scaled
 * time until the duration ends or wraps.
 */
#include "engine/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/Clock.h"
#include "engine/Console.h"

namespace engine {

void Particles::Play() {
    if (!IsActiveAndEnabled()) {
        Console::Warning("Cannot play disabled particles", &Owner());
        return;
    }
    _state.playing = true;
    _state.time = 0;
    _state.startFrame = Time::FrameCount();
    _plays.count++;
    Animation::Current().Add(*this, *this);
}

void Particles::Stop() {
    _state.playing = false;
    _state.time = 0;
}

void Particles::OnEnable() {
    if (playOnEnable) Play();
}

void Particles::OnDisable() { Stop(); }

bool Particles::Advance(double scaledDelta, double) {
    if (!_state.playing) return false;
    // Time passed before Play was called must not count, so the starting frame adds nothing.
    if (_state.startFrame == Time::FrameCount()) return true;
    _state.time += scaledDelta;
    // A non-finite or negative duration counts as 0, which ends even a looping effect.
    double length = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0;
    if (_state.time + PlayState::Slack < length) return true;
    if (loop && length > 0) {
        // Keeps the overshoot: 2.5 with length 2 goes on from 0.5.
        _state.time = std::fmod(_state.time, length);
        return true;
    }
    Stop();
    return false;
}

}  // namespace engine
