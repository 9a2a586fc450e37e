#include "app/window/WindowAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/Console.h"
#include "engine/Math.h"

namespace {
constexpr int Channels = 32;
// Clips up to this long without a file get a blip; longer ones are music or ambience.
constexpr double LongestBlip = 1.0;
constexpr double BlipSeconds = 0.12;

int MixerVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Without a sound card the ALSA library writes a dozen lines of its own to standard error while
// the device is opened; the one line that matters comes from SDL. Its error handler is set
// through the copy SDL loaded, and only while the device opens.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

class AlsaQuiet {
public:
    AlsaQuiet() {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (!driver || std::strcmp(driver, "alsa") != 0) return;
        _library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!_library) return;
        _setHandler = reinterpret_cast<SetHandler>(dlsym(_library, "snd_lib_error_set_handler"));
        if (_setHandler) _setHandler(&QuietAlsa);
    }
    ~AlsaQuiet() {
        if (_setHandler) _setHandler(nullptr);  // the library's own handler again
        if (_library) dlclose(_library);
    }
    AlsaQuiet(const AlsaQuiet&) = delete;
    AlsaQuiet& operator=(const AlsaQuiet&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* _library = nullptr;
    SetHandler _setHandler = nullptr;
};
}  // namespace

std::unique_ptr<WindowAudio> WindowAudio::Open(std::filesystem::path resourcesDir) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Console::Info(std::string("Window: no sound: ") + SDL_GetError());
        return nullptr;
    }
    bool opened = false;
    {
        AlsaQuiet quiet;
        opened = Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024) == 0;
    }
    if (!opened) {
        engine::Console::Info(std::string("Window: no sound: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(Channels);
    int frequency = MIX_DEFAULT_FREQUENCY;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    return std::unique_ptr<WindowAudio>(new WindowAudio(std::move(resourcesDir), frequency));
}

WindowAudio::WindowAudio(std::filesystem::path resourcesDir, int frequency)
    : _audioDir(std::move(resourcesDir) / "Audio"), _frequency(frequency) {}

WindowAudio::~WindowAudio() {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : _chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* WindowAudio::Blip(const std::string& clip, double length) {
    // A short sine with a fast decay, its pitch picked from the name so sounds stay apart.
    double seconds = std::min(length > 0 ? length : BlipSeconds, BlipSeconds);
    double pitch = 440.0 * std::pow(2.0, static_cast<double>(std::hash<std::string>{}(clip) % 12) / 12.0);
    auto frames = static_cast<size_t>(seconds * _frequency);
    auto samples = std::make_unique<std::vector<int16_t>>(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / _frequency;
        double envelope = std::exp(-t * 28.0) * std::min(1.0, t * 400.0);
        auto v = static_cast<int16_t>(std::sin(2 * engine::Pi * pitch * t) * envelope * 9000.0);
        (*samples)[2 * i] = v;
        (*samples)[2 * i + 1] = v;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples->data()),
                                         static_cast<Uint32>(samples->size() * sizeof(int16_t)));
    _samples.push_back(std::move(samples));
    return chunk;
}

Mix_Chunk* WindowAudio::ChunkFor(const engine::AudioPlayback& playback) {
    auto it = _chunks.find(playback.clip);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    std::error_code ec;
    for (const char* extension : {".ogg", ".wav"}) {
        std::filesystem::path file = _audioDir / (playback.clip + extension);
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) engine::Console::Warning("Window: cannot play " + file.string() + ": " + Mix_GetError());
        break;
    }
    if (!chunk && !playback.loop && playback.length <= LongestBlip) chunk = Blip(playback.clip, playback.length);
    _chunks[playback.clip] = chunk;
    return chunk;
}

void WindowAudio::Play(const engine::AudioPlayback& playback) {
    Mix_Chunk* chunk = ChunkFor(playback);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, playback.loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: this one goes unheard
    // The channel may have carried a voice that ended on its own.
    for (auto it = _channels.begin(); it != _channels.end();) {
        if (it->second == channel) it = _channels.erase(it);
        else ++it;
    }
    _channels[playback.voice] = channel;
    Mix_Volume(channel, MixerVolume(playback.gain));
}

void WindowAudio::Change(const engine::AudioPlayback& playback) {
    auto it = _channels.find(playback.voice);
    if (it != _channels.end()) Mix_Volume(it->second, MixerVolume(playback.gain));
}

void WindowAudio::Stop(uint64_t voice) {
    auto it = _channels.find(voice);
    if (it == _channels.end()) return;
    Mix_HaltChannel(it->second);
    _channels.erase(it);
}
