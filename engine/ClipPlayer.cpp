/*
 * Runs the timing of one clip. Play resets the shared state and registers with Animation, Advance
 * adds scaled time until the duration is reached, and Stop or disabling clears everything without
 * raising Ended.
 */
#include "engine/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Clock.h"
#include "engine/Console.h"

namespace engine {


void ClipPlayer::Play() {
    if (!IsActiveAndEnabled()) {
        Console::Warning("Cannot play a clip on a disabled player", &Owner());
        return;
    }
    _state->playing = true;
    _state->time = 0;
    _state->startFrame = Time::FrameCount();
    _ended = false;
    Animation::Current().Add(*this, *this);
}

void ClipPlayer::Stop() {
    _state->playing = false;
    _state->time = 0;
    _ended = false;
}

float ClipPlayer::Progress() const {
    if (_ended) return 1;
    if (!(duration > 0)) return 0;
    return static_cast<float>(std::clamp(_state->time / duration, 0.0, 1.0));
}

void ClipPlayer::OnEnable() {
    if (playOnEnable) Play();
}

void ClipPlayer::OnDisable() { Stop(); }

bool ClipPlayer::Advance(double scaledDelta, double) {
    if (!_state->playing) return false;
    // The frame that called Play does not count, so the clip is at time 0 for that whole frame.
    if (_state->startFrame == Time::FrameCount()) return true;
    // A negative or non-finite speed holds the clip; likewise a negative or non-finite duration
    // below counts as 0 and ends it at its first advance.
    double rate = std::isfinite(speed) ? std::max(0.0f, speed) : 0.0;
    _state->time += scaledDelta * rate;
    double length = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0;
    if (_state->time + PlayState::Slack < length) return true;
    _state->time = length;
    // The end state is written before the event, so that a Play from a handler is not overwritten.
    _state->playing = false;
    _ended = true;
    Ended.Raise();
    return _state->playing;  // a handler may have played it again
}

}  // namespace engine
