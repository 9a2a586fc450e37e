/*
 * Checks how OptionSystem turns stored preferences into the sound and vibration switches and the
 * mixer's master volume, and how changes are stored again. A TestGame has to exist first, then
 * Initialize reads the preferences and applies them.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/Preferences.h"
#include "game/ui/OptionSystem.h"
#include "tests/game/GameTestSupport.h"

namespace {
// Starts at 1, a level that no test here expects, so a failed read cannot pass for 0 or -80.
float MasterVolume() {
    float db = 1;
    EXPECT_TRUE(engine::Audio::Mixer("MainMixer").GetFloat(OptionSystem::MasterVolume, db));
    return db;
}
}  // namespace

TEST(OptionSystem, ANewPlayerHasSoundAndVibrationOnAndTheValuesAreWrittenBack) {
    gametest::TestGame game;
    OptionSystem options;
    options.Initialize();
    EXPECT_TRUE(options.SfxOn());
    EXPECT_TRUE(options.VibrationOn());
    EXPECT_EQ(MasterVolume(), 0.0f);
    // The fallback of -1 would show up if Initialize had only assumed the default without storing
    // it.
    EXPECT_EQ(engine::Preferences::Current().GetInt(OptionSystem::KEY_SFX, -1), 1);
    EXPECT_EQ(engine::Preferences::Current().GetInt(OptionSystem::KEY_VIBRATION, -1), 1);
}

TEST(OptionSystem, SoundOffMutesTheMasterVolumeAndSurvivesARestart) {
    gametest::TestGame game;
    {
        // This instance is gone before the restart, so the next one can know the choices only from
        // the stored values.
        OptionSystem options;
        options.Initialize();
        options.SetSfxOn(false);
        options.SetVibrationOn(false);
        EXPECT_EQ(MasterVolume(), engine::AudioMixer::MuteDecibels);
        EXPECT_EQ(engine::Audio::Mixer("MainMixer").Master().Gain(), 0.0f);
    }
    game.Restart("2026-01-02T10:00:00.0000000+01:00");
    OptionSystem options;
    options.Initialize();
    EXPECT_FALSE(options.SfxOn());
    EXPECT_FALSE(options.VibrationOn());
    EXPECT_EQ(MasterVolume(), -80.0f);
    options.SetSfxOn(true);
    EXPECT_EQ(MasterVolume(), 0.0f);
}

TEST(OptionSystem, OnlyTheStoredValueOneCountsAsOn) {
    struct Case {
        int stored;
        bool on;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        // A fresh game for each case keeps the previous case's stored value out of it.
        gametest::TestGame game;
        engine::Preferences::Current().SetInt(OptionSystem::KEY_SFX, c.stored);
        OptionSystem options;
        options.Initialize();
        EXPECT_EQ(options.SfxOn(), c.on) << c.stored;
    }
}
