/*
 * Plays one-shot and looping sounds on the audio sources found on this object, addressed by their
 * index in _audioSources. Play and PlayLoop both pick an idle source, clear its former use with
 * Release and then start a clip drawn for the kind. _loopDictionary records which indices each
 * looping kind holds; an index stays there until its fade-out completes or the source is taken for
 * another sound. OnWake has to run first, since without sources every request ends silently.
 */
#include "game/ui/AudioController.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Console.h"
#include "engine/Random.h"
#include "engine/Tweens.h"

namespace {

// The clip positions of a kind: the first and the last of its variants.
struct ClipRange {
    int first;
    int last;
};

// The positions must match the order of audioClips: Walk, for example, has the four variants 5, 6,
// 7 and 8, while UIClick has only clip 17.
ClipRange RangeOf(SoundType type) {
    switch (type) {
        case SoundType::PopIt: return {0, 2};
        case SoundType::GoldenPopIt: return {3, 3};
        case SoundType::PopItPanelSpin: return {4, 4};
        case SoundType::Walk: return {5, 8};
        case SoundType::WalkWood: return {9, 12};
        case SoundType::LandCoinReduce: return {13, 13};
        case SoundType::LandOpen: return {14, 14};
        case SoundType::ShopSell: return {15, 15};
        case SoundType::StorageUpgrade: return {16, 16};
        case SoundType::UIClick: return {17, 17};
        case SoundType::UICoinGet: return {18, 18};
        case SoundType::UIResourcesGet: return {19, 19};
        case SoundType::UIPopUp: return {20, 20};
        case SoundType::UIPopUpRV: return {21, 21};
        case SoundType::UIMinigameEnter: return {22, 22};
        case SoundType::Spinner: return {23, 23};
        case SoundType::Bean: return {24, 26};
    }
    return {0, 0};
}

}  // namespace

// The order of the source components fixes their indices. Source 0 matters most, as it is the one
// taken over when none is idle.
void AudioController::OnWake() {
    _audioSources.clear();
    engine::AudioMixer& mixer = engine::Audio::Mixer(audioMixer);
    std::vector<engine::AudioMixerGroup*> groups = mixer.FindMatchingGroups("Master");
    engine::AudioMixerGroup* master = groups.empty() ? nullptr : groups.front();
    for (engine::AudioSource* source : Owner().GetComponents<engine::AudioSource>()) {
        source->outputGroup = master;
        _audioSources.emplace_back(source);
    }
    if (_audioSources.empty()) engine::Console::Warning("AudioController has no audio sources; game sounds stay silent", &Owner());
}

// Null for an index out of range as well as for a source that has been destroyed, so callers need
// just one check.
engine::AudioSource* AudioController::Source(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _audioSources.size()) return nullptr;
    return _audioSources[static_cast<size_t>(index)].Get();
}

engine::AudioClip AudioController::GetAudioClip(SoundType soundType) const {
    ClipRange range = RangeOf(soundType);
    // The upper bound goes in as last + 1 so that the last variant can be drawn: Walk asks for
    // Range(5, 9). Kinds with a single clip skip the draw.
    int index = range.first == range.last ? range.first : engine::Random::Current().Range(range.first, range.last + 1);
    if (static_cast<size_t>(index) >= audioClips.size()) {
        engine::Console::Error("AudioController has no clip " + std::to_string(index) + " for sound " +
                                   std::to_string(static_cast<int>(soundType)),
                               &Owner());
        return {};
    }
    return audioClips[static_cast<size_t>(index)];
}

int AudioController::GetFreeAudioIndex() const {
    for (size_t i = 0; i < _audioSources.size(); ++i) {
        const engine::AudioSource* source = _audioSources[i].Get();
        if (source && !source->IsPlaying()) return static_cast<int>(i);
    }
    // Also the answer when there are no sources; Source(0) is then null and the caller gives up.
    return 0;
}

std::vector<int> AudioController::LoopSources(SoundType soundType) const {
    auto it = _loopDictionary.find(soundType);
    return it == _loopDictionary.end() ? std::vector<int>{} : it->second;
}

void AudioController::Release(int index) {
    engine::AudioSource* source = Source(index);
    if (!source) return;
    // The fade must end before the source is reused, or it would go on changing the volume of the
    // new sound and, when fading out, stop it.
    engine::Tweens::Kill(source);
    // The index is removed from every kind, so that a later StopLoop of the old kind can't fade
    // out the new sound.
    for (auto& [kind, indices] : _loopDictionary) std::erase(indices, index);
    source->loop = false;
    source->volume = 1;
}

void AudioController::Play(SoundType soundType) {
    _audioIndex = GetFreeAudioIndex();
    engine::AudioSource* source = Source(_audioIndex);
    if (!source) return;
    // Source 0 may be taken over from a loop: the one-shot must play once, at full volume.
    Release(_audioIndex);
    source->clip = GetAudioClip(soundType);
    source->Play();
}

void AudioController::PlayLoop(SoundType soundType, float easeDuration) {
    engine::AudioClip clip = GetAudioClip(soundType);
    auto it = _loopDictionary.find(soundType);
    if (it != _loopDictionary.end()) {
        for (int index : it->second) {
            engine::AudioSource* source = Source(index);
            // An entry whose source is silent or gone doesn't count as a running loop, so the
            // search goes on.
            if (!source || !source->IsPlaying()) continue;
            // Replaces a fade-out still under way, together with its stop at the end, so the loop
            // carries on without restarting its clip.
            Fade(index, 1, easeDuration, false);
            return;
        }
    }
    _audioIndex = GetFreeAudioIndex();
    engine::AudioSource* source = Source(_audioIndex);
    if (!source) return;
    // Release also sets the volume to 1, so a new loop starts at full volume at once; easeDuration
    // only matters for a loop already running. It must come before the index is registered,
    // because it erases that index from every kind.
    Release(_audioIndex);
    _loopDictionary[soundType].push_back(_audioIndex);
    source->clip = clip;
    source->loop = true;
    source->Play();
}

void AudioController::StopLoop(SoundType soundType, float easeDuration) {
    auto it = _loopDictionary.find(soundType);
    if (it == _loopDictionary.end()) return;
    // The indices stay registered during the fade, which lets PlayLoop find the loop and bring it
    // back.
    for (int index : it->second) Fade(index, 0, easeDuration, true);
}

void AudioController::Fade(int index, float to, float duration, bool stopWhenDone) {
    engine::AudioSource* source = Source(index);
    if (!source) return;
    // The callbacks run in later frames, when the source may be destroyed, so they hold a Ref and
    // test it each time.
    engine::Ref<engine::AudioSource> ref(source);
    // One fade per source: a new one takes over from wherever the last one got to.
    engine::Tweens::Kill(source);
    engine::Tween fade = engine::Tweens::Value(
        [ref] { return ref ? ref->volume : 0.0f; },
        [ref](float v) {
            if (ref) ref->volume = v;
        },
        to, duration);
    // The target is what ties the fade to its source for Tweens::Kill.
    fade.SetTarget(static_cast<const engine::Object*>(source));
    if (!stopWhenDone) return;
    engine::Ref<AudioController> self(this);
    // Leaves the source as Release would, ready for a one-shot, and gives up its index. The
    // controller is checked separately from the source.
    fade.OnComplete([self, ref, index] {
        if (!ref) return;
        ref->Stop();
        ref->loop = false;
        ref->volume = 1;
        if (self)
            for (auto& [kind, indices] : self->_loopDictionary) std::erase(indices, index);
    });
}
