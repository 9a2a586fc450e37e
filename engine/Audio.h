#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Event.h"
#include "engine/IAudioBackend.h"
#include "engine/Object.h"

namespace engine {

class AudioMixer;
class AudioSource;

// The audio model: which clip each source plays and how far it got. Playback runs on the real
// (unscaled) clock, as sound does, so time scale 0 does not hold a sound. Update, in the
// animation phase, advances every voice and ends one-shots whose length has passed; voices
// started in a frame advance from the next frame on. Sound itself is the backend's business.
class Audio {
public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    static Audio& Current();

    void Update(double unscaledDelta);

    // Clips by name (content registers them; scripts and tools look them up). Registering a name
    // again replaces its length.
    static void RegisterClip(AudioClip clip);
    static const AudioClip* FindClip(std::string_view name);

    // The mixer of that name, created with its "Master" group on first use; it lives as long as
    // the engine.
    static AudioMixer& Mixer(const std::string& name);

    // Null restores the silent backend. Voices already playing move to the new backend.
    void SetBackend(std::unique_ptr<IAudioBackend> backend);
    IAudioBackend& Backend() const { return *_backend; }

    // Raised when a source starts a clip (Play or PlayOneShot), for the event stream.
    Event<const AudioPlayback&> ClipStarted;

    size_t VoiceCount() const { return _voices.size(); }

private:
    friend class AudioSource;
    struct Voice {
        uint64_t id;
        AudioSource* source;
        ObjectId sourceId;  // the source may be gone; checked before use
        AudioClip clip;
        bool main;          // the source's own clip, not a one-shot
        float volumeScale;
        double time = 0;
        uint64_t startFrame;
        AudioPlayback sent;  // what the backend was told last
    };

    void Start(AudioSource& source, const AudioClip& clip, bool main, float volumeScale);
    // Stops the source's voices (only its main voice when mainOnly).
    void StopVoices(const AudioSource& source, bool mainOnly);
    Voice* MainVoice(const AudioSource& source);
    const Voice* MainVoice(const AudioSource& source) const;
    bool IsPlaying(const AudioSource& source) const;
    bool SourceAlive(const Voice& v) const;
    AudioPlayback Describe(const Voice& v) const;

    std::vector<Voice> _voices;
    std::map<std::string, AudioClip, std::less<>> _clips;
    std::vector<std::unique_ptr<AudioMixer>> _mixers;
    std::unique_ptr<IAudioBackend> _backend;
    uint64_t _nextVoice = 1;
};

}  // namespace engine
