/*
 * Holds the two options in memory and writes each change to the preferences at once; sound is also
 * applied to the mixer. Initialize has to run before the getters are used, as both options read as
 * off until then.
 */
#include "game/ui/OptionSystem.h"

#include "engine/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/Preferences.h"

const std::shared_ptr<OptionSystem>& OptionSystem::Asset() {
    static const std::shared_ptr<OptionSystem> asset = std::make_shared<OptionSystem>();
    return asset;
}

void OptionSystem::Initialize() {
    engine::Preferences& prefs = engine::Preferences::Current();
    // Only a stored 1 means on; any other stored number is written back as 0.
    SetSfxOn(prefs.GetInt(KEY_SFX, 1) == 1);
    SetVibrationOn(prefs.GetInt(KEY_VIBRATION, 1) == 1);
}

void OptionSystem::SetSfxOn(bool on) {
    engine::AudioMixer& mixer = engine::Audio::Mixer(audioMixer);
    float current = 0;
    // The mixer asset exposes the master volume; a mixer made before the audio content still gets it.
    if (!mixer.GetFloat(MasterVolume, current)) mixer.ExposeVolume(MasterVolume, mixer.Master());
    mixer.SetFloat(MasterVolume, on ? 0.0f : engine::AudioMixer::MuteDecibels);
    _sfxOn = on;
    engine::Preferences::Current().SetInt(KEY_SFX, on ? 1 : 0);
}

void OptionSystem::SetVibrationOn(bool on) {
    _vibrationOn = on;
    engine::Preferences::Current().SetInt(KEY_VIBRATION, on ? 1 : 0);
}
