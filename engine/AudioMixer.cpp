/*
 * Holds a tree of volume groups and turns their decibels into one linear gain. The mixer owns its
 * groups through unique_ptr, so the raw parent, child and parameter pointers stay valid while the
 * group list grows. SetFloat writes a group's decibels through an exposed name, and Gain reads
 * them afresh on each call, so a change shows at the next query.
 */
#include "engine/AudioMixer.h"

#include <cmath>
#include <stdexcept>

#include "engine/Console.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent)
    : _mixer(mixer), _name(std::move(name)), _parent(parent) {}

std::string AudioMixerGroup::Path() const {
    return _parent ? _parent->Path() + "/" + _name : _name;
}

// Multiplies the linear gains from this group up to the root, so one muted ancestor silences the
// whole branch. A group at -20 dB under a master at -20 dB gives 0.1 * 0.1 = 0.01.
float AudioMixerGroup::Gain() const {
    float gain = 1;
    for (const AudioMixerGroup* g = this; g; g = g->_parent) gain *= AudioMixer::DecibelsToGain(g->_volumeDecibels);
    return gain;
}

AudioMixer::AudioMixer(std::string name) : _name(std::move(name)) {
    // Master() and FindMatchingGroups take the front element as the root, so this group has to be
    // added first.
    _groups.push_back(std::make_unique<AudioMixerGroup>(*this, "Master", nullptr));
}

AudioMixerGroup& AudioMixer::AddGroup(std::string name, AudioMixerGroup& parent) {
    if (&parent.Mixer() != this)
        throw std::invalid_argument("group '" + parent.Name() + "' belongs to another mixer than '" + _name + "'");
    _groups.push_back(std::make_unique<AudioMixerGroup>(*this, std::move(name), &parent));
    parent._children.push_back(_groups.back().get());
    return *_groups.back();
}

void AudioMixer::Collect(AudioMixerGroup& group, std::string_view prefix, std::vector<AudioMixerGroup*>& out) const {
    if (group.Path().starts_with(prefix)) out.push_back(&group);
    // Children are searched even when their parent fails: "Master/Eff" does not match "Master" but
    // does match "Master/Effects".
    for (AudioMixerGroup* child : group._children) Collect(*child, prefix, out);
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view pathPrefix) const {
    std::vector<AudioMixerGroup*> out;
    Collect(*_groups.front(), pathPrefix, out);
    return out;
}

void AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroup& group) {
    if (&group.Mixer() != this)
        throw std::invalid_argument("group '" + group.Name() + "' belongs to another mixer than '" + _name + "'");
    for (auto& [name, target] : _parameters)
        if (name == parameter) {
            target = &group;
            return;
        }
    _parameters.emplace_back(std::move(parameter), &group);
}

AudioMixerGroup* AudioMixer::FindParameter(std::string_view parameter) const {
    for (const auto& [name, target] : _parameters)
        if (name == parameter) return target;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    AudioMixerGroup* group = FindParameter(parameter);
    if (!group) {
        Console::Warning("Audio mixer '" + _name + "' has no exposed parameter '" + std::string(parameter) + "'");
        return false;
    }
    group->SetVolumeDecibels(decibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    const AudioMixerGroup* group = FindParameter(parameter);
    // A missing name leaves decibels untouched and, unlike in SetFloat, logs nothing.
    if (!group) return false;
    decibels = group->VolumeDecibels();
    return true;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(decibels > MuteDecibels)) return 0;
    return std::pow(10.0f, decibels / 20.0f);
}

}  // namespace engine
