#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Object.h"
#include "game/tl/Singleton.h"
#include "game/ui/SoundType.h"

namespace engine {
class AudioSource;
}

// Every game sound goes through here: a fixed set of audio sources on this object, all routed
// to the mixer's "Master" group, and the clips in SoundType order. A sound takes the first idle
// source, or source 0 when all are busy. Looping kinds fade in and out on their sources.
class AudioController : public Orvane::TL::Singleton<AudioController> {
public:
    ENGINE_COMPONENT(AudioController)
    static constexpr int waitFrame = 2;
    // Enough clips for every kind of the table, variants included.
    static constexpr int ClipCount = 27;

    std::vector<engine::AudioClip> audioClips;
    std::string audioMixer = "MainMixer";

    void Play(SoundType soundType);
    // Starts the kind as a loop, or brings a running loop of that kind back to full volume.
    void PlayLoop(SoundType soundType, float easeDuration);
    // Fades out and stops every source of that looping kind.
    void StopLoop(SoundType soundType, float easeDuration);
    engine::AudioClip GetAudioClip(SoundType soundType) const;
    int GetFreeAudioIndex() const;

    int AudioIndex() const { return _audioIndex; }
    const std::vector<engine::Ref<engine::AudioSource>>& AudioSources() const { return _audioSources; }
    // The source indices a looping kind holds; empty when none.
    std::vector<int> LoopSources(SoundType soundType) const;

protected:
    void OnWake() override;

private:
    engine::AudioSource* Source(int index) const;
    // A source taken for a new sound stops belonging to any loop: its fade ends, its volume is
    // full and it no longer loops.
    void Release(int index);
    void Fade(int index, float to, float duration, bool stopWhenDone);

    std::vector<engine::Ref<engine::AudioSource>> _audioSources;
    std::map<SoundType, std::vector<int>> _loopDictionary;
    int _audioIndex = 0;
};
