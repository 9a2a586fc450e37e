/*
 * Plays a clip as a running clock: Play registers the player with Animation, and Advance adds real
 * time until clipLength is reached and ClipEnded is raised.
 */
#include "engine/VideoPlayer.h"

#include <cmath>

#include "engine/Clock.h"
#include "engine/Console.h"

namespace engine {


void VideoPlayer::Play() {
    if (!IsActiveAndEnabled()) {
        Console::Warning("Cannot play a disabled video player", &Owner());
        return;
    }
    if (_state->playing) return;
    _state->playing = true;
    _state->time = 0;
    _state->startFrame = Time::FrameCount();
    Animation::Current().Add(*this, *this);
}

void VideoPlayer::Stop() {
    _state->playing = false;
    _state->time = 0;
}

void VideoPlayer::OnDisable() { Stop(); }

bool VideoPlayer::Advance(double, double unscaledDelta) {
    if (!_state->playing) return false;
    // The frame Play was called in adds no time.
    if (_state->startFrame == Time::FrameCount()) return true;
    _state->time += unscaledDelta;
    // An unusable length counts as 0, which ends the clip at its first counted step and rules out
    // looping.
    double length = std::isfinite(clipLength) && clipLength > 0 ? clipLength : 0;
    if (_state->time + PlayState::Slack < length) return true;
    if (isLooping && length > 0) {
        // Keeps the overshoot: 10.25 s into a 10 s clip resumes at 0.25.
        _state->time = std::fmod(_state->time, length);
    } else {
        _state->playing = false;
        _state->time = 0;
    }
    ClipEnded.Raise();
    // Read after the listeners ran, so a Stop from one ends a looping clip.
    return _state->playing;
}

}  // namespace engine
