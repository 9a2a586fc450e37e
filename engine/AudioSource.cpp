/*
 * Forwards playback requests to the current Audio, which holds the voices; the source itself keeps
 * only settings. Play replaces the main voice, while PlayOneShot adds voices beside it. Enabling
 * and disabling the component start and stop sound through the same calls.
 */
#include "engine/AudioSource.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/Console.h"

namespace engine {

void AudioSource::Play() {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        Console::Warning("Cannot play a disabled audio source", &Owner());
        return;
    }
    Audio& audio = Audio::Current();
    audio.StopVoices(*this, true);
    audio.Start(*this, clip, true, 1);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!oneShot) {
        Console::Warning("PlayOneShot called without a clip", &Owner());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Console::Warning("Cannot play a disabled audio source", &Owner());
        return;
    }
    Audio::Current().Start(*this, oneShot, false, volumeScale);
}

void AudioSource::Stop() { Audio::Current().StopVoices(*this, false); }

bool AudioSource::IsPlaying() const { return Audio::Current().IsPlaying(*this); }

double AudioSource::Time() const {
    const auto* v = Audio::Current().MainVoice(*this);
    return v ? v->time : 0;
}

// Does nothing without a main voice, even if one-shots play. Start made the length finite and not
// negative, so the clamp bounds are in order; a position set to the full length ends or wraps at
// the next Update.
void AudioSource::SetTime(double seconds) {
    Audio& audio = Audio::Current();
    auto* v = audio.MainVoice(*this);
    if (!v) return;
    v->time = std::clamp(seconds, 0.0, v->clip.length);
    v->sent = audio.Describe(*v);
    // Sent here because Update does not compare positions and would not report the jump.
    audio.Backend().Change(v->sent);
}

float AudioSource::OutputGain() const {
    float gain = std::clamp(volume, 0.0f, 1.0f);
    return outputGroup ? gain * outputGroup->Gain() : gain;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
