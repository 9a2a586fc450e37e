#pragma once
#include <cstdint>
#include <string>

namespace engine {

// One sound being played, as the model sees it.
struct AudioPlayback {
    uint64_t voice = 0;  // unique for the engine's life
    std::string clip;
    double length = 0;
    double time = 0;     // position in the clip, seconds
    std::string object;  // name of the source's scene object
    float gain = 1;      // source volume × one-shot scale × the gains of its mixer group chain
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
};

// Where the audio model's voices become sound. The model keeps the clock: it says when a voice
// starts, changes (gain, pitch, loop or position) and stops, including when a one-shot's length
// has passed.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual void Play(const AudioPlayback& playback) = 0;
    virtual void Change(const AudioPlayback& playback) = 0;
    virtual void Stop(uint64_t voice) = 0;
};

// Headless default: no sound.
class SilentAudioBackend final : public IAudioBackend {
public:
    void Play(const AudioPlayback&) override {}
    void Change(const AudioPlayback&) override {}
    void Stop(uint64_t) override {}
};

}  // namespace engine
