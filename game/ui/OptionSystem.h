#pragma once
#include <memory>
#include <string>

// The stored sound and vibration options (the asset "Options/OptionSystem"). Sound off mutes
// the mixer's "masterVolume" (-80 dB), on restores it (0 dB).
class OptionSystem {
public:
    static constexpr const char* KEY_SFX = "option_sfx";
    static constexpr const char* KEY_VIBRATION = "option_vibration";
    static constexpr const char* MasterVolume = "masterVolume";

    // The name of the engine mixer whose "masterVolume" controls all game sound.
    std::string audioMixer = "MainMixer";

    // The one asset shared by the boot and the options popup.
    static const std::shared_ptr<OptionSystem>& Asset();

    // Applies the stored options (both on when never stored) and writes them back.
    void Initialize();
    void SetSfxOn(bool on);
    void SetVibrationOn(bool on);
    bool SfxOn() const { return _sfxOn; }
    bool VibrationOn() const { return _vibrationOn; }

private:
    bool _sfxOn = false;
    bool _vibrationOn = false;
};
