/*
 * Checks the sound model: which sources play, for how long, at what gain, and what the output
 * backend is told about it. Sources start voices in the engine's audio system, stepping the engine
 * moves those voices on in real time, and their gain is volume times the mixer group chain.
 * Several tests install a recording backend and compare its log line by line, so the order of
 * calls matters there. Gain and loop changes reach the backend during a step, while starting and
 * stopping by hand is reported at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Clock.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"

using namespace engine;

namespace {
// Writes what the model told it, one line per call, gains rounded to hundredths.
struct RecordingBackend final : IAudioBackend {
    // The engine takes ownership of the backend, so the log is shared with the test. The test can
    // then still read it after the backend has been replaced.
    explicit RecordingBackend(std::shared_ptr<std::vector<std::string>> log) : lines(std::move(log)) {}
    std::shared_ptr<std::vector<std::string>> lines;
    // Adds a half and cuts off the fraction, which rounds correctly for gains of zero and above:
    // 0.5 gives "50" and 1 gives "100". Whole hundredths keep the string comparisons free of float
    // noise.
    static std::string Gain(float g) { return std::to_string(static_cast<int>(g * 100 + 0.5f)); }
    void Play(const AudioPlayback& p) override {
        lines->push_back("play " + p.clip + " on " + p.object + " gain " + Gain(p.gain) + (p.loop ? " loop" : "") +
                         (p.oneShot ? " oneshot" : ""));
    }
    void Change(const AudioPlayback& p) override {
        lines->push_back("change " + p.clip + " gain " + Gain(p.gain) + (p.loop ? " loop" : ""));
    }
    // A stop carries just a number and no playback data, so the line cannot say which clip ended.
    // Tests tell that from its position in the log.
    void Stop(uint64_t) override { lines->push_back("stop"); }
};

// An unrelated component, placed between audio sources to show that looking up by type skips it.
struct Marker : Component {
    ENGINE_COMPONENT(Marker)
};

// Plays its object's source once, in the frame phase asked for.
struct Starter : Component {
    ENGINE_COMPONENT(Starter)
    enum When { BetweenFrames, InFrame, InLateFrame } when = BetweenFrames;
    int frames = 0;
    void OnFrame() override {
        // Waits for the second frame so that the test can run one ordinary step first. The counter
        // moves here in every mode, because OnLateFrame relies on it.
        if (++frames == 2 && when == InFrame) GetComponent<AudioSource>()->Play();
    }
    void OnLateFrame() override {
        // Does not count by itself: it reads the number that OnFrame has already raised in the
        // same frame, so 2 means the same frame in both phases.
        if (frames == 2 && when == InLateFrame) GetComponent<AudioSource>()->Play();
    }
};

class AudioModel : public testing::Test {
protected:
    Engine e;
    // The clip is assigned after the component has been added. The source is therefore enabled
    // without a clip, and play on awake, which is on by default, starts nothing. Tests call Play
    // themselves and get a log without an extra first line.
    AudioSource& NewSource(const std::string& name, AudioClip clip = {}) {
        auto& src = e.GetScenes().Create(name).AddComponent<AudioSource>();
        src.clip = std::move(clip);
        return src;
    }
    // Call this before the actions to be logged. Voices already playing are announced to the new
    // backend right away and would appear as first lines.
    std::shared_ptr<std::vector<std::string>> Record() {
        auto log = std::make_shared<std::vector<std::string>>();
        e.GetAudio().SetBackend(std::make_unique<RecordingBackend>(log));
        return log;
    }
};
}  // namespace

TEST_F(AudioModel, ClipEndsAfterItsLengthInRealTimeWhateverTheTimeScale) {
    struct Case {
        // At pitch 2 the 0.5 s clip lasts 0.25 s, so the case checks at 0.2 s and again at 0.27 s.
        // Changing the time scale leaves the moments as they are.
        double timeScale;
        float pitch;
        double playingAt, stoppedBy;  // real seconds after Play
    };
    const Case cases[] = {
        {1, 1, 0.45, 0.52},
        {0, 1, 0.45, 0.52},  // a paused game does not hold a sound
        {3, 1, 0.45, 0.52},
        {1, 2, 0.2, 0.27},   // double speed: half the length
    };
    for (const auto& c : cases) {
        Time::SetTimeScale(c.timeScale);
        auto& src = NewSource("s", {"pop", 0.5});
        src.pitch = c.pitch;
        e.Step();
        src.Play();
        e.AdvanceSeconds(c.playingAt);
        EXPECT_TRUE(src.IsPlaying()) << "scale " << c.timeScale << " pitch " << c.pitch;
        // Time is the position in the clip, not the time since Play: 0.2 s at pitch 2 reads about
        // 0.4. The tolerance is a little more than one frame of 0.0167 s.
        EXPECT_NEAR(src.Time(), c.playingAt * c.pitch, 0.02);
        e.AdvanceSeconds(c.stoppedBy - c.playingAt);
        EXPECT_FALSE(src.IsPlaying()) << "scale " << c.timeScale << " pitch " << c.pitch;
        EXPECT_EQ(src.Time(), 0);
        e.GetScenes().Destroy(src.Owner());
    }
}

TEST_F(AudioModel, PlaybackCountsFromTheFrameItStartedIn) {
    // Wherever in a frame Play runs, that frame's time does not count: 0.1 s lasts 6 frames of
    // 1/60 s after the frame of the call.
    for (auto when : {Starter::BetweenFrames, Starter::InFrame, Starter::InLateFrame}) {
        auto& src = NewSource("s", {"tick", 0.1});
        auto& starter = src.Owner().AddComponent<Starter>();
        starter.when = when;
        // The first frame brings the starter's counter to 1. For the two in-frame modes the next
        // step is then the frame in which it calls Play.
        e.Step();
        if (when == Starter::BetweenFrames) src.Play();
        else e.Step();
        ASSERT_TRUE(src.IsPlaying()) << when;
        int frames = 0;
        // The cap of 100 turns a voice that does not end into a failed comparison instead of an
        // endless loop.
        while (src.IsPlaying() && frames < 100) {
            e.Step();
            ++frames;
        }
        EXPECT_EQ(frames, 6) << when;
        e.GetScenes().Destroy(src.Owner());
    }
}

TEST_F(AudioModel, LoopKeepsPlayingAndWrapsItsTime) {
    auto& src = NewSource("s", {"whirr", 0.3});
    src.loop = true;
    e.Step();
    src.Play();
    // One second is three passes of 0.3 s and about 0.1 s of the fourth. The checks below ask just
    // for a position inside the clip, not for an exact one.
    e.AdvanceSeconds(1.0);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_GE(src.Time(), 0);
    EXPECT_LT(src.Time(), 0.3);
    src.loop = false;  // the current pass is the last
    // 0.31 s is longer than a whole pass, so the sound must be over wherever in the clip the loop
    // was switched off.
    e.AdvanceSeconds(0.31);
    EXPECT_FALSE(src.IsPlaying());
}

TEST_F(AudioModel, PlayRestartsTheClipAndOneShotsPlayAlongside) {
    auto log = Record();
    auto& src = NewSource("ctl", {"music", 2.0});
    e.Step();
    src.Play();
    e.AdvanceSeconds(1.0);
    src.PlayOneShot({"click", 0.1}, 0.5f);
    EXPECT_EQ(src.clip.name, "music") << "a one-shot leaves the clip alone";
    // Playing again replaces the source's clip voice, hence the "stop" before the second "play
    // music" in the log. The click started just before is a separate voice and is not stopped.
    src.Play();
    EXPECT_EQ(src.Time(), 0);
    EXPECT_EQ(*log, (std::vector<std::string>{"play music on ctl gain 100", "play click on ctl gain 50 oneshot",
                                              "stop", "play music on ctl gain 100"}));
    // The 0.1 s click runs out within this time, while the restarted music still has 1.8 s to go.
    e.AdvanceSeconds(0.2);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_EQ(e.GetAudio().VoiceCount(), 1u) << "the one-shot ended on its own";
    src.Stop();
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_EQ(e.GetAudio().VoiceCount(), 0u);
}

TEST_F(AudioModel, OneShotAloneKeepsTheSourcePlaying) {
    auto& src = NewSource("s");
    e.Step();
    src.PlayOneShot({"coin", 0.25});
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_EQ(src.Time(), 0) << "time is the clip's, and no clip plays";
    e.AdvanceSeconds(0.3);
    EXPECT_FALSE(src.IsPlaying());
}

TEST_F(AudioModel, WhatCannotPlayDoesNotPlay) {
    Console::StartCapture();
    Console::ClearCaptured();
    auto& none = NewSource("none");
    auto& disabled = NewSource("disabled", {"pop", 1});
    disabled.SetEnabled(false);
    auto& inactiveHost = e.GetScenes().Create("inactive");
    inactiveHost.SetActive(false);
    auto& inactive = inactiveHost.AddComponent<AudioSource>();
    inactive.clip = {"pop", 1};
    e.Step();
    // Three separate reasons for refusal: no clip, a disabled component and an inactive object.
    // Both Play and PlayOneShot are tried, since either one could skip a check.
    none.Play();
    none.PlayOneShot({});
    disabled.Play();
    inactive.PlayOneShot({"pop", 1});
    for (auto* s : {&none, &disabled, &inactive}) EXPECT_FALSE(s->IsPlaying()) << s->Owner().name;
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "disabled audio source"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "without a clip"));
    Console::StopCapture();
}

TEST_F(AudioModel, DisablingOrDestroyingStopsAndPlayOnAwakePlaysOnEnable) {
    auto log = Record();
    auto& host = e.GetScenes().Create("host");
    // The object is inactive while the source gets its clip. Activating it afterwards is the first
    // enabling with a clip present, which is what lets play on awake start the sound.
    host.SetActive(false);
    auto& src = host.AddComponent<AudioSource>();
    src.clip = {"ambience", 10};
    host.SetActive(true);
    EXPECT_TRUE(src.IsPlaying()) << "play on awake";
    host.SetActive(false);
    EXPECT_FALSE(src.IsPlaying());
    host.SetActive(true);
    EXPECT_TRUE(src.IsPlaying());
    e.GetScenes().Destroy(host);
    e.Step();
    EXPECT_EQ(e.GetAudio().VoiceCount(), 0u);
    EXPECT_EQ(*log, (std::vector<std::string>{"play ambience on host gain 100", "stop",
                                              "play ambience on host gain 100", "stop"}));

    auto& quiet = NewSource("quiet");
    // Without playOnAwake, the disable and enable below must not start anything, although by then
    // a clip is set.
    quiet.playOnAwake = false;
    quiet.clip = {"ambience", 10};
    quiet.SetEnabled(false);
    quiet.SetEnabled(true);
    EXPECT_FALSE(quiet.IsPlaying());
}

TEST_F(AudioModel, DecibelsMapToLinearGainAndMinusEightyMutes) {
    struct Case {
        float decibels, gain;
    };
    // Gain is 10 to the power of decibels / 20, so -20 gives 0.1. At -79.9 that is still about
    // 0.0001, but from -80 down the result is cut to exactly 0. The tolerance is a share of the
    // expected gain, so the zero cases allow no deviation.
    const Case cases[] = {
        {0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {6.0206f, 2}, {-79.9f, 1.0116e-4f}, {-80, 0}, {-200, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, c.gain * 1e-3f) << c.decibels << " dB";
    // NaN fails every ordinary comparison, so it needs its own case: it has to mute and not spread
    // into the gains computed from it.
    EXPECT_EQ(AudioMixer::DecibelsToGain(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST_F(AudioModel, SourceGainIsItsVolumeTimesItsGroupChain) {
    AudioMixer& mixer = Audio::Mixer("Game");
    AudioMixerGroup& effects = mixer.AddGroup("Effects", mixer.Master());
    mixer.ExposeVolume("masterVolume", mixer.Master());
    // About half gain for this group. It multiplies with the master's gain because the group was
    // added below the master.
    effects.SetVolumeDecibels(-6.0206f);

    auto& direct = NewSource("direct");
    auto& viaMaster = NewSource("master");
    auto& viaEffects = NewSource("effects");
    direct.volume = viaMaster.volume = viaEffects.volume = 0.8f;
    viaMaster.outputGroup = &mixer.Master();
    viaEffects.outputGroup = &effects;

    struct Case {
        float masterDecibels;
        float direct, master, effects;
    };
    // At -20 dB the master's gain is 0.1: a source on it gets 0.8 * 0.1 = 0.08, and one on the
    // effects group 0.08 * 0.5 = 0.04. The direct source keeps 0.8 in every row.
    const Case cases[] = {{0, 0.8f, 0.8f, 0.4f}, {-80, 0.8f, 0, 0}, {-20, 0.8f, 0.08f, 0.04f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(mixer.SetFloat("masterVolume", c.masterDecibels));
        float read = 1;
        ASSERT_TRUE(mixer.GetFloat("masterVolume", read));
        EXPECT_EQ(read, c.masterDecibels);
        EXPECT_NEAR(direct.OutputGain(), c.direct, 1e-4f) << "a source without a group bypasses the mixer";
        EXPECT_NEAR(viaMaster.OutputGain(), c.master, 1e-4f) << c.masterDecibels;
        EXPECT_NEAR(viaEffects.OutputGain(), c.effects, 1e-4f) << c.masterDecibels;
    }
    viaMaster.volume = 3;
    mixer.SetFloat("masterVolume", 0);
    EXPECT_NEAR(viaMaster.OutputGain(), 1, 1e-6f) << "volume is clamped to 0..1";
    EXPECT_EQ(&Audio::Mixer("Game"), &mixer) << "one mixer per name";
}

TEST_F(AudioModel, UnknownMixerParameterIsRefusedWithAWarning) {
    Console::StartCapture();
    Console::ClearCaptured();
    AudioMixer& mixer = Audio::Mixer("Game");
    EXPECT_FALSE(mixer.SetFloat("masterVolume", -80));
    // A marker value: a refused read must leave the caller's variable untouched, so it still holds
    // 7 afterwards.
    float value = 7;
    EXPECT_FALSE(mixer.GetFloat("masterVolume", value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(mixer.Master().VolumeDecibels(), 0);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "no exposed parameter 'masterVolume'"));
    Console::StopCapture();
    AudioMixer& other = Audio::Mixer("Other");
    // Groups from another mixer are refused with an exception, both as a parent and as the target
    // of an exposed volume. An unknown parameter name, by contrast, just returns false.
    EXPECT_THROW(mixer.AddGroup("x", other.Master()), std::invalid_argument);
    EXPECT_THROW(mixer.ExposeVolume("v", other.Master()), std::invalid_argument);
}

TEST_F(AudioModel, FindMatchingGroupsByPathPrefixParentsFirst) {
    AudioMixer& mixer = Audio::Mixer("Game");
    AudioMixerGroup& music = mixer.AddGroup("Music", mixer.Master());
    AudioMixerGroup& effects = mixer.AddGroup("Effects", mixer.Master());
    // "UI" is added before "Menu", yet the expected lists have "Menu" first. The walk finishes one
    // branch before the next and does not follow the order of creation.
    mixer.AddGroup("UI", effects);
    mixer.AddGroup("Menu", music);
    struct Case {
        const char* prefix;
        std::vector<std::string> paths;
    };
    // The prefix is compared from the start of the full path and with case, so "Effects" and
    // "master" find nothing. An empty prefix matches the whole tree.
    const Case cases[] = {
        {"Master", {"Master", "Master/Music", "Master/Music/Menu", "Master/Effects", "Master/Effects/UI"}},
        {"", {"Master", "Master/Music", "Master/Music/Menu", "Master/Effects", "Master/Effects/UI"}},
        {"Master/Effects", {"Master/Effects", "Master/Effects/UI"}},
        {"Master/Music/Menu", {"Master/Music/Menu"}},
        {"Effects", {}},
        {"master", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> paths;
        for (auto* g : mixer.FindMatchingGroups(c.prefix)) paths.push_back(g->Path());
        EXPECT_EQ(paths, c.paths) << '"' << c.prefix << '"';
    }
}

TEST_F(AudioModel, BackendHearsGainChangesWhilePlayingAndTheNaturalEnd) {
    auto log = Record();
    AudioMixer& mixer = Audio::Mixer("Game");
    mixer.ExposeVolume("masterVolume", mixer.Master());
    auto& src = NewSource("spinner", {"whirr", 0.5});
    src.outputGroup = &mixer.Master();
    std::vector<std::string> started;
    e.GetAudio().ClipStarted.Add([&](const AudioPlayback& p) { started.push_back(p.clip + "@" + p.object); });
    e.Step();
    src.Play();
    mixer.SetFloat("masterVolume", -80);
    e.Step();
    // Volume and mixer change between the same two steps, and the log gets a single line with the
    // result, 50. The backend hears the state at the step, not each assignment.
    src.volume = 0.5f;
    mixer.SetFloat("masterVolume", 0);
    e.Step();
    e.Step();  // nothing changed: no notification
    // Switching loop on or off counts as a change too, even at the same gain, which accounts for
    // the last two "change" lines.
    src.loop = true;
    e.Step();
    src.loop = false;
    // Longer than the 0.5 s clip, so it ends without a Stop call. The first of these frames still
    // reports that loop went off, which puts that line before the "stop".
    e.AdvanceSeconds(0.6);
    EXPECT_EQ(*log, (std::vector<std::string>{"play whirr on spinner gain 100", "change whirr gain 0",
                                              "change whirr gain 50", "change whirr gain 50 loop",
                                              "change whirr gain 50", "stop"}));
    EXPECT_EQ(started, (std::vector<std::string>{"whirr@spinner"}));
}

TEST_F(AudioModel, ANewBackendTakesOverThePlayingVoices) {
    auto& src = NewSource("s", {"music", 5});
    e.Step();
    src.Play();
    // Installed after Play on purpose: the music has to be handed over as a "play" line, though no
    // source starts anything now.
    auto log = Record();
    EXPECT_EQ(*log, (std::vector<std::string>{"play music on s gain 100"}));
    e.GetAudio().SetBackend(nullptr);  // back to silence; the recorder hears the stop
    EXPECT_EQ(log->back(), "stop");
    // Losing the backend silences the output but not the model. The voice goes on, so game code
    // asking the source sees no difference.
    EXPECT_TRUE(src.IsPlaying());
}

TEST_F(AudioModel, SourcesOnOneObjectAreFoundInComponentOrder) {
    auto& host = e.GetScenes().Create("controller");
    auto& first = host.AddComponent<AudioSource>();
    host.AddComponent<Marker>();
    auto& second = host.AddComponent<AudioSource>();
    auto& third = host.AddComponent<AudioSource>();
    EXPECT_EQ(host.GetComponents<AudioSource>(), (std::vector<AudioSource*>{&first, &second, &third}));
    // A clone keeps the order and the settings, but not the playback.
    first.clip = {"a", 1};
    first.volume = 0.25f;
    e.Step();
    first.Play();
    // The clip is already set when the clone comes to life, unlike in NewSource, so play on awake
    // starts its first source.
    auto& copy = e.GetScenes().Instantiate(host);
    auto copies = copy.GetComponents<AudioSource>();
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0]->volume, 0.25f);
    EXPECT_EQ(copies[0]->clip, first.clip);
    EXPECT_TRUE(copies[0]->IsPlaying()) << "play on awake, as for any new source";
    EXPECT_EQ(copies[0]->Time(), 0);
}

TEST_F(AudioModel, ClipRegistryByName) {
    Audio::RegisterClip({"pop", 0.2});
    Audio::RegisterClip({"land", 1.5});
    // Registering a name again replaces the earlier entry, so the length found below is 0.25 and
    // not 0.2.
    Audio::RegisterClip({"pop", 0.25});
    ASSERT_NE(Audio::FindClip("pop"), nullptr);
    EXPECT_EQ(Audio::FindClip("pop")->length, 0.25);
    EXPECT_EQ(Audio::FindClip("land")->length, 1.5);
    EXPECT_EQ(Audio::FindClip("missing"), nullptr);
    Console::StartCapture();
    // A clip with an empty name is not entered, and looking up the empty name gives null like any
    // unknown one.
    Audio::RegisterClip({"", 1});
    EXPECT_EQ(Audio::FindClip(""), nullptr);
    Console::StopCapture();
}
