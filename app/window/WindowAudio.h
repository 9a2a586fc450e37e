#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/IAudioBackend.h"

struct Mix_Chunk;

// The audio model's voices as sound, through SDL2_mixer. A clip plays the file
// <resources>/Audio/<clip>.ogg or .wav when there is one; a short clip without a file plays a soft
// blip of its own pitch, so actions still sound; a long one stays silent.
class WindowAudio final : public engine::IAudioBackend {
public:
    // Null when there is no sound device: the engine keeps its silent backend.
    static std::unique_ptr<WindowAudio> Open(std::filesystem::path resourcesDir);
    ~WindowAudio() override;

    void Play(const engine::AudioPlayback& playback) override;
    void Change(const engine::AudioPlayback& playback) override;
    void Stop(uint64_t voice) override;

private:
    explicit WindowAudio(std::filesystem::path resourcesDir, int frequency);
    Mix_Chunk* ChunkFor(const engine::AudioPlayback& playback);
    Mix_Chunk* Blip(const std::string& clip, double length);

    std::filesystem::path _audioDir;
    int _frequency;
    std::map<std::string, Mix_Chunk*> _chunks;  // null: known to have no sound
    std::vector<std::unique_ptr<std::vector<int16_t>>> _samples;  // the blips' memory, kept while they play
    std::map<uint64_t, int> _channels;          // voice → mixer channel
};
