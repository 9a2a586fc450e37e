#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

// A bus of a mixer. Its volume is in decibels; what reaches the speakers is the product of its
// own gain and its ancestors' gains.
class AudioMixerGroup {
public:
    AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent);
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    const std::string& Name() const { return _name; }
    std::string Path() const;  // names from the root, joined by '/': "Master/Effects"
    AudioMixer& Mixer() const { return _mixer; }
    AudioMixerGroup* Parent() const { return _parent; }
    const std::vector<AudioMixerGroup*>& Children() const { return _children; }

    float VolumeDecibels() const { return _volumeDecibels; }
    void SetVolumeDecibels(float decibels) { _volumeDecibels = decibels; }
    // Linear gain of this group's chain up to the root.
    float Gain() const;

private:
    friend class AudioMixer;
    AudioMixer& _mixer;
    std::string _name;
    AudioMixerGroup* _parent;
    std::vector<AudioMixerGroup*> _children;
    float _volumeDecibels = 0;
};

// A mixer asset: a tree of groups under "Master" and named parameters exposed to code, each bound
// to a group's volume.
class AudioMixer {
public:
    static constexpr float MuteDecibels = -80;  // at or below this a group is silent

    explicit AudioMixer(std::string name);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& Name() const { return _name; }
    AudioMixerGroup& Master() { return *_groups.front(); }
    // Throws std::invalid_argument when the parent belongs to another mixer.
    AudioMixerGroup& AddGroup(std::string name, AudioMixerGroup& parent);

    // Groups whose path starts with pathPrefix, parents before their children ("Master" gives
    // the master group first, then every group below it).
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view pathPrefix) const;

    // Binds a parameter name to a group's volume; a name exposed again is rebound.
    void ExposeVolume(std::string parameter, AudioMixerGroup& group);
    // False (and a warning) when no parameter of that name is exposed.
    bool SetFloat(std::string_view parameter, float decibels);
    bool GetFloat(std::string_view parameter, float& decibels) const;

    // 10^(dB/20); zero at or below MuteDecibels and for NaN.
    static float DecibelsToGain(float decibels);

private:
    void Collect(AudioMixerGroup& group, std::string_view prefix, std::vector<AudioMixerGroup*>& out) const;
    AudioMixerGroup* FindParameter(std::string_view parameter) const;

    std::string _name;
    std::vector<std::unique_ptr<AudioMixerGroup>> _groups;  // the master group first
    std::vector<std::pair<std::string, AudioMixerGroup*>> _parameters;
};

}  // namespace engine
