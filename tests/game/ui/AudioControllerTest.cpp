/*
 * Checks how AudioController picks a clip for a sound type, shares its AudioSources between
 * sounds, and fades loops in and out. The fixture builds one scene object with sources first and
 * the controller after them, then fills in a clip list whose names carry their index, so a clip
 * name shows which entry was chosen. Nothing plays on or fades until the engine is advanced, so
 * two Play calls in a row overlap completely.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "game/ui/AudioController.h"
#include "game/ui/OptionSystem.h"

using engine::AudioSource;

namespace {

// A controller with three sources and clips "c0".."c26"; the loop clip lasts 1 s, the others 0.2 s.
class AudioControllerTest : public testing::Test {
protected:
    // Owns the scene in which the controller and its sources live, so the audio pointer below is
    // good only as long as this engine.
    engine::Engine e;
    AudioController* audio = nullptr;

    void SetUp() override { audio = &Build(3, AudioController::ClipCount); }

    // The sources must be added before the controller, because it looks for them the moment it is
    // added; the last test shows the warning it logs otherwise. The clips can follow later, since
    // they are looked up when a sound is played.
    AudioController& Build(int sources, int clips) {
        engine::SceneObject& o = e.GetScenes().Create("AudioController");
        for (int i = 0; i < sources; ++i) o.AddComponent<AudioSource>().playOnAwake = false;
        std::vector<engine::AudioClip> list;
        for (int i = 0; i < clips; ++i) list.push_back({"c" + std::to_string(i), i == 23 ? 1.0 : 0.2});
        auto& controller = o.AddComponent<AudioController>();
        controller.audioClips = list;
        return controller;
    }
    AudioSource& Source(int i) const { return *audio->AudioSources().at(static_cast<size_t>(i)).Get(); }
    std::string ClipOn(int i) const { return Source(i).clip.name; }
};

}  // namespace

TEST_F(AudioControllerTest, EachKindPlaysItsClipOrOneOfItsVariants) {
    struct Case {
        SoundType type;
        std::set<std::string> clips;
    };
    // A type outside the table gives c0 on each draw and not the other PopIt variants, so the
    // fallback is one fixed clip.
    const Case cases[] = {
        {SoundType::PopIt, {"c0", "c1", "c2"}},
        {SoundType::GoldenPopIt, {"c3"}},
        {SoundType::Walk, {"c5", "c6", "c7", "c8"}},
        {SoundType::WalkWood, {"c9", "c10", "c11", "c12"}},
        {SoundType::LandOpen, {"c14"}},
        {SoundType::UIResourcesGet, {"c19"}},
        {SoundType::Spinner, {"c23"}},
        {SoundType::Bean, {"c24", "c25", "c26"}},
        {static_cast<SoundType>(99), {"c0"}},  // outside the table
        {static_cast<SoundType>(-1), {"c0"}},
    };
    for (const auto& c : cases) {
        std::set<std::string> seen;
        // With four variants drawn evenly, the chance of missing a given one in 200 draws is 0.75
        // to the power 200, practically nil. The set comparison fails both on a missing variant
        // and on a stray clip.
        for (int i = 0; i < 200; ++i) seen.insert(audio->GetAudioClip(c.type).name);
        EXPECT_EQ(seen, c.clips) << static_cast<int>(c.type);
    }
}

TEST_F(AudioControllerTest, SoundsTakeTheFirstIdleSourceAndCutSourceZeroWhenAllAreBusy) {
    audio->Play(SoundType::GoldenPopIt);
    audio->Play(SoundType::LandOpen);
    audio->Play(SoundType::ShopSell);
    EXPECT_EQ(audio->AudioIndex(), 2);
    EXPECT_EQ((std::vector<std::string>{ClipOn(0), ClipOn(1), ClipOn(2)}), (std::vector<std::string>{"c3", "c14", "c15"}));

    // No time has passed, so the three 0.2 s clips still play and no source is free: c16 replaces
    // c3 on source 0 and the other two go on.
    audio->Play(SoundType::StorageUpgrade);
    EXPECT_EQ(audio->AudioIndex(), 0);
    EXPECT_EQ(ClipOn(0), "c16");
    EXPECT_TRUE(Source(0).IsPlaying());
    EXPECT_EQ(ClipOn(1), "c14");

    e.AdvanceSeconds(0.3);  // every 0.2 s clip is over
    EXPECT_EQ(audio->GetFreeAudioIndex(), 0);
    EXPECT_FALSE(Source(2).IsPlaying());
}

TEST_F(AudioControllerTest, SourcesFeedMasterWhichTheSoundOptionMutes) {
    engine::AudioMixer& mixer = engine::Audio::Mixer(audio->audioMixer);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Source(i).outputGroup, &mixer.Master()) << i;

    OptionSystem options;
    // Both must name the same mixer, or the option would not act on the group that the sources
    // feed.
    options.audioMixer = audio->audioMixer;
    options.SetSfxOn(false);
    float db = 0;
    ASSERT_TRUE(mixer.GetFloat(OptionSystem::MasterVolume, db));
    EXPECT_EQ(db, -80);
    // As a plain ratio -80 dB would be 0.0001; the exact 0 shows that this level counts as full
    // silence.
    EXPECT_EQ(Source(0).OutputGain(), 0);
    options.SetSfxOn(true);
    EXPECT_EQ(Source(0).OutputGain(), 1);
}

TEST_F(AudioControllerTest, ALoopStartsOnceAndASecondStartOnlyBringsItToFullVolume) {
    audio->PlayLoop(SoundType::Spinner, 0.2f);
    e.AdvanceSeconds(0.5);
    // The 0.2 s fade-in is over by now, so the fade-out starts from full volume and is still
    // audible after half of its 1 s.
    audio->StopLoop(SoundType::Spinner, 1);
    e.AdvanceSeconds(0.5);  // half way through the fade-out
    ASSERT_TRUE(Source(0).IsPlaying());
    float faded = Source(0).volume;
    EXPECT_GT(faded, 0);
    EXPECT_LT(faded, 1);
    double position = Source(0).Time();

    audio->PlayLoop(SoundType::Spinner, 0.2f);
    EXPECT_EQ(audio->LoopSources(SoundType::Spinner), std::vector<int>{0});
    EXPECT_FALSE(Source(1).IsPlaying());
    e.AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(Source(0).volume, 1);
    EXPECT_TRUE(Source(0).loop);
    // The same voice went on: it was not restarted.
    EXPECT_NEAR(Source(0).Time(), position + 0.3, 0.05);
    // This ends 2.8 s after StopLoop, far beyond its 1 s fade.
    e.AdvanceSeconds(2);  // the fade-out that was taken over never stops it
    EXPECT_TRUE(Source(0).IsPlaying());
}

TEST_F(AudioControllerTest, AFadedOutLoopLeavesItsSourceIdleAtFullVolumeWithoutLooping) {
    audio->PlayLoop(SoundType::Spinner, 0.2f);
    audio->StopLoop(SoundType::Spinner, 0.2f);
    e.AdvanceSeconds(0.3);
    EXPECT_FALSE(Source(0).IsPlaying());
    EXPECT_FALSE(Source(0).loop);
    // Volume and loop flag belong to the source and outlive the sound. Left at 0, the next
    // one-shot here would be silent; left looping, it would never end.
    EXPECT_EQ(Source(0).volume, 1);
    EXPECT_TRUE(audio->LoopSources(SoundType::Spinner).empty());

    audio->Play(SoundType::GoldenPopIt);
    EXPECT_EQ(audio->AudioIndex(), 0);
    e.AdvanceSeconds(0.3);
    EXPECT_FALSE(Source(0).IsPlaying());
}

// All sources busy and the loop on source 0: the one-shot that takes it over must end.
TEST_F(AudioControllerTest, AOneShotTakingOverALoopingSourcePlaysOnce) {
    audio->PlayLoop(SoundType::Spinner, 0.2f);
    audio->Play(SoundType::LandOpen);
    audio->Play(SoundType::ShopSell);
    audio->Play(SoundType::GoldenPopIt);
    // The loop's fade-in had only just begun, so the one-shot must reset the volume as well as the
    // loop flag, and the loop must lose its claim on source 0.
    ASSERT_EQ(audio->AudioIndex(), 0);
    EXPECT_EQ(ClipOn(0), "c3");
    EXPECT_FALSE(Source(0).loop);
    EXPECT_EQ(Source(0).volume, 1);
    EXPECT_TRUE(audio->LoopSources(SoundType::Spinner).empty());

    e.AdvanceSeconds(0.3);
    EXPECT_FALSE(Source(0).IsPlaying());
    // The loop can start again on a source of its own.
    audio->PlayLoop(SoundType::Spinner, 0.2f);
    EXPECT_EQ(audio->LoopSources(SoundType::Spinner).size(), 1u);
    EXPECT_TRUE(Source(audio->LoopSources(SoundType::Spinner)[0]).loop);
}

TEST_F(AudioControllerTest, MissingSourcesOrClipsStaySilentWithALog) {
    // Capture starts before the controller is added, since the warning is logged during
    // AddComponent.
    engine::Console::StartCapture();
    engine::Engine other;
    engine::SceneObject& bare = other.GetScenes().Create("Bare");
    auto& silent = bare.AddComponent<AudioController>();
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "has no audio sources"));
    silent.Play(SoundType::PopIt);
    silent.PlayLoop(SoundType::Spinner, 0.2f);
    silent.StopLoop(SoundType::Spinner, 0.2f);
    other.RunFrames(2);

    engine::SceneObject& few = other.GetScenes().Create("Few");
    few.AddComponent<AudioSource>().playOnAwake = false;
    auto& shortList = few.AddComponent<AudioController>();
    // Bean needs entries 24 to 26 and the list has one, so the lookup fails with an error and the
    // source is never started.
    shortList.audioClips = {{"only", 0.1}};
    shortList.Play(SoundType::Bean);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "has no clip"));
    EXPECT_FALSE(few.GetComponent<AudioSource>()->IsPlaying());
    engine::Console::StopCapture();
}
