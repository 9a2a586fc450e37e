/*
 * Keeps one Voice per sounding clip and mirrors it to the backend. AudioSource goes through Start
 * and StopVoices, which add or remove voices and tell the backend at once; Update then advances
 * the voices by real time, drops finished ones and reports changed settings by comparing each
 * voice with its sent copy. Voices hold raw source pointers, so a stored voice has to pass
 * SourceAlive before Describe reads its source.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Console.h"
#include "engine/Engine.h"

namespace engine {

namespace {
uint64_t CurrentFrame() { return Engine::Current().GetClock().FrameCount(); }

// NaN, infinite and negative lengths become 0, which Update treats as an empty clip.
double SafeLength(double length) { return std::isfinite(length) && length > 0 ? length : 0; }

// The position is left out, so ordinary progress and the wrap of a loop send no Change;
// AudioSource::SetTime sends its own.
bool SameSettings(const AudioPlayback& a, const AudioPlayback& b) {
    return a.gain == b.gain && a.pitch == b.pitch && a.loop == b.loop;
}
}  // namespace

Audio::Audio() : _backend(std::make_unique<SilentAudioBackend>()) {}
Audio::~Audio() = default;

Audio& Audio::Current() { return Engine::Current().GetAudio(); }

void Audio::RegisterClip(AudioClip clip) {
    if (!clip) {
        Console::Warning("Audio clip without a name not registered");
        return;
    }
    auto& clips = Current()._clips;
    // Copied first, because the clip that holds the name is moved in the same call.
    std::string name = clip.name;
    clips.insert_or_assign(std::move(name), std::move(clip));
}

const AudioClip* Audio::FindClip(std::string_view name) {
    const auto& clips = Current()._clips;
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : &it->second;
}

AudioMixer& Audio::Mixer(const std::string& name) {
    auto& mixers = Current()._mixers;
    for (auto& m : mixers)
        if (m->Name() == name) return *m;
    mixers.push_back(std::make_unique<AudioMixer>(name));
    return *mixers.back();
}

void Audio::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    for (const Voice& v : _voices) _backend->Stop(v.id);
    // Stop above needs only the id, but Describe below reads the source, so voices of destroyed
    // sources must go before the replay.
    std::erase_if(_voices, [&](const Voice& v) { return !SourceAlive(v); });
    _backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    for (Voice& v : _voices) {
        v.sent = Describe(v);
        _backend->Play(v.sent);
    }
}

// Compares an id lookup with the stored pointer without following that pointer, since it may
// dangle.
bool Audio::SourceAlive(const Voice& v) const { return Object::Find(v.sourceId) == v.source; }

AudioPlayback Audio::Describe(const Voice& v) const {
    AudioPlayback p;
    p.voice = v.id;
    p.clip = v.clip.name;
    p.length = v.clip.length;
    p.time = v.time;
    p.object = v.source->Owner().name;
    p.gain = v.source->OutputGain() * v.volumeScale;
    p.pitch = v.source->pitch;
    p.loop = v.main && v.source->loop;
    p.oneShot = !v.main;
    return p;
}

void Audio::Start(AudioSource& source, const AudioClip& clip, bool main, float volumeScale) {
    Voice v{_nextVoice++, &source, source.Id(), clip, main, std::max(volumeScale, 0.0f), 0, CurrentFrame(), {}};
    v.clip.length = SafeLength(v.clip.length);
    v.sent = Describe(v);
    _voices.push_back(v);
    AudioPlayback started = v.sent;
    _backend->Play(started);
    // The voice is stored by now, so a listener that asks whether the source plays gets true.
    ClipStarted.Raise(started);
}

void Audio::StopVoices(const AudioSource& source, bool mainOnly) {
    std::erase_if(_voices, [&](const Voice& v) {
        if (v.source != &source || (mainOnly && !v.main)) return false;
        _backend->Stop(v.id);
        return true;
    });
}

Audio::Voice* Audio::MainVoice(const AudioSource& source) {
    for (Voice& v : _voices)
        if (v.source == &source && v.main) return &v;
    return nullptr;
}

const Audio::Voice* Audio::MainVoice(const AudioSource& source) const {
    return const_cast<Audio*>(this)->MainVoice(source);
}

bool Audio::IsPlaying(const AudioSource& source) const {
    return std::any_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.source == &source; });
}

void Audio::Update(double unscaledDelta) {
    uint64_t frame = CurrentFrame();
    std::erase_if(_voices, [&](Voice& v) {
        if (!SourceAlive(v)) {
            _backend->Stop(v.id);
            return true;
        }
        bool fresh = v.startFrame == frame;
        // A negative pitch counts as 0 and holds the position; pitch 2 with a delta of 0.5
        // advances 1 second.
        if (!fresh) v.time += unscaledDelta * std::max(v.source->pitch, 0.0f);
        // An empty clip plays for one frame.
        bool ended = v.clip.length > 0 ? v.time >= v.clip.length : !fresh;
        if (ended) {
            if (!(v.main && v.source->loop)) {
                _backend->Stop(v.id);
                return true;
            }
            // Keeps the overshoot so a loop stays in time: length 2 and time 2.3 go on at 0.3.
            v.time = v.clip.length > 0 ? std::fmod(v.time, v.clip.length) : 0;
        }
        AudioPlayback now = Describe(v);
        if (!SameSettings(now, v.sent)) {
            v.sent = now;
            _backend->Change(now);
        }
        return false;
    });
}

}  // namespace engine
