#pragma once
#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {

class AudioMixerGroup;

// Plays clips from a scene object. The fields may change while playing; volume, pitch and loop
// take effect at once. Without an output group the source bypasses every mixer. Several sources
// on one object are found with GetComponents<AudioSource>() in the order they were added.
class AudioSource : public Component {
public:
    ENGINE_COMPONENT(AudioSource)

    AudioClip clip;
    bool loop = false;
    float volume = 1;                        // 0..1
    float pitch = 1;                         // playback speed; 0 holds the clip
    AudioMixerGroup* outputGroup = nullptr;  // the mixer asset outlives every source
    bool playOnAwake = true;                 // plays the clip whenever the source becomes enabled

    // Plays clip from its start (restarting it if it plays); one-shots keep playing. Needs an
    // active and enabled source and a clip, else it does nothing (with a warning when inactive).
    void Play();
    // Plays a clip once on top of whatever plays, leaving the clip field alone.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    // Stops the clip and every one-shot.
    void Stop();
    // True while the clip or any one-shot plays; a clip that does not loop ends after its length
    // in real time.
    bool IsPlaying() const;
    // Position of the clip in seconds; 0 when it does not play.
    double Time() const;
    void SetTime(double seconds);

    // volume × the gains of the output group's chain.
    float OutputGain() const;

protected:
    void OnEnable() override;
    void OnDisable() override;  // a disabled or deactivated source is silent
};

}  // namespace engine
