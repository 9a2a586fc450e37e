/*
 * Fills the audio model with the clips of the Audio/clips manifest and builds the object that
 * plays them. The manifest supplies names and lengths; the scene values then pick clips by name,
 * so registration has to come before the lookup. The controller's object is built inactive, given
 * its sources, mixer and clip list, and activated at the end. Bad clip data is logged and costs
 * sound, not the build.
 */
#include "game/content/UiAudio.h"

#include "engine/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Console.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "game/content/SceneValues.h"
#include "game/ui/AudioController.h"
#include "game/ui/OptionSystem.h"

int RegisterAudioClips() {
    constexpr const char* manifestPath = "Audio/clips";
    auto text = engine::Resources::Current().LoadText(manifestPath);
    // A missing text and a text that does not parse both end as an empty manifest, so one check
    // below covers them.
    auto manifest = text ? engine::ParseJson(*text) : std::nullopt;
    if (!manifest || !manifest->is_object() || !manifest->contains("clips") || !(*manifest)["clips"].is_array()) {
        engine::Console::Error("The clip list Audio/clips is missing or unreadable; the game is silent");
        return 0;
    }
    int registered = 0;
    for (const engine::Json& clip : (*manifest)["clips"]) {
        // The type checks come before the get calls they guard. A length of 0 or less is refused,
        // and the entry is skipped without stopping the rest.
        if (!clip.is_object() || !clip.contains("name") || !clip["name"].is_string() || !clip.contains("length") ||
            !clip["length"].is_number() || !(clip["length"].get<double>() > 0)) {
            engine::Console::Error("Audio/clips has an entry without a name and a positive length: " + engine::JsonPreview(clip));
            continue;
        }
        engine::Audio::RegisterClip({clip["name"].get<std::string>(), clip["length"].get<double>()});
        ++registered;
    }
    return registered;
}

AudioController& BuildAudioController(const SceneValues& audio) {
    RegisterAudioClips();
    std::string mixerName = audio.Text("mixer", OptionSystem::Asset()->audioMixer);
    engine::AudioMixer& mixer = engine::Audio::Mixer(mixerName);
    float volume = 0;
    // The option may have exposed it already (and muted it): keep its value.
    if (!mixer.GetFloat(OptionSystem::MasterVolume, volume)) mixer.ExposeVolume(OptionSystem::MasterVolume, mixer.Master());

    engine::SceneObject& object = engine::Scenes::Current().Create("AudioController");
    object.SetActive(false);  // woken once wired
    int sources = audio.Int("sourceCount", 12);
    // playOnAwake is off so that activating the object below starts no source.
    for (int i = 0; i < sources; ++i) object.AddComponent<engine::AudioSource>().playOnAwake = false;

    std::vector<engine::AudioClip> clips;
    auto names = audio.Root().find("clips");
    if (names == audio.Root().end() || !names->is_array()) {
        engine::Console::Error("The scene values '" + audio.Source() + "' have no list 'clips'; the game is silent");
    } else {
        for (const engine::Json& name : *names) {
            const engine::AudioClip* clip = name.is_string() ? engine::Audio::FindClip(name.get<std::string>()) : nullptr;
            if (!clip) engine::Console::Error("Sound clip " + engine::DumpJson(name) + " is not shipped; it stays silent");
            // An unknown name still takes a slot, as an empty clip, because the list is in
            // sound-kind order: if the second of three names is unknown, the third stays at index
            // 2.
            clips.push_back(clip ? *clip : engine::AudioClip{});
        }
    }
    // Unknown names were padded above, so a shortfall here means the list itself is short or
    // absent.
    if (clips.size() < AudioController::ClipCount)
        engine::Console::Error("The audio controller has " + std::to_string(clips.size()) + " clips of " +
                               std::to_string(AudioController::ClipCount) + "; the missing kinds stay silent");

    auto& controller = object.AddComponent<AudioController>();
    controller.audioMixer = mixerName;
    controller.audioClips = std::move(clips);
    object.SetActive(true);
    return controller;
}
