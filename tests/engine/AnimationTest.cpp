/*
 * Checks timed playback of clips, particles and videos (start, end, loop, interruption), and also
 * animator parameters and what a clone takes over. A test adds components to objects in an Engine,
 * steps frames by hand, then compares flags and end events with frame counts. A frame lasts a
 * fixed 1/60 s, so a duration becomes an exact frame number, and Play has to come before the
 * frames meant to count. Fixture tests use one engine for the whole test, while the first test
 * builds an engine per case so that frame numbers start over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/ClipPlayer.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/IkSolver.h"
#include "engine/Particles.h"
#include "engine/Scenes.h"
#include "engine/VideoPlayer.h"

using namespace engine;

namespace {
// Plays its object's clip in the OnFrame of the given frame.
struct PlayInFrame : Component {
    ENGINE_COMPONENT(PlayInFrame)
    int frame = 0;
    // Counts OnFrame calls from 1, so the default frame of 0 is not matched by the first call or
    // the ones after it.
    int seen = 0;
    void OnFrame() override {
        // The equality test makes Play run in one frame and not in later ones. The object must
        // already hold a ClipPlayer, because the looked-up pointer is used without a check.
        if (++seen == frame) GetComponent<ClipPlayer>()->Play();
    }
};

// The test framework constructs a new fixture object for each test, so objects, time scale and
// frame count do not carry over from one test to the next.
class Animating : public testing::Test {
protected:
    Engine e;
    uint64_t Frame() { return e.GetClock().FrameCount(); }
    SceneObject& Make(const std::string& name) { return e.GetScenes().Create(name); }
};
}  // namespace

TEST(AnimationClip, RaisesEndedOnceInTheFrameItReachesItsDuration) {
    // 0.05 s is three frames of 1/60 s, counted from the frame after Play.
    struct Case { const char* when; int playFrame; uint64_t endFrame; };
    // A playFrame of 0 means Play is called before the first frame, so frames 1, 2 and 3 count.
    // Played inside frame 2, the clip does not count that frame and uses 3, 4 and 5.
    const Case cases[] = {{"between frames", 0, 3}, {"inside frame 2", 2, 5}};
    for (const auto& c : cases) {
        Engine engine;
        auto& o = engine.GetScenes().Create("tile");
        auto& clip = o.AddComponent<ClipPlayer>(0.05f);
        std::vector<uint64_t> ends;
        // The handler also checks the order inside the player: the playing flag must be down
        // before Ended is raised, or a handler that asks would get the wrong answer.
        clip.Ended.Add([&] {
            ends.push_back(engine.GetClock().FrameCount());
            EXPECT_FALSE(clip.IsPlaying());
        });
        if (c.playFrame == 0) clip.Play();
        else o.AddComponent<PlayInFrame>().frame = c.playFrame;
        // Stops one frame short of the end. In the first case two frames make 0.033 s of the 0.05
        // s, so the clip must still be running.
        engine.RunFrames(static_cast<int>(c.endFrame) - 1);
        EXPECT_TRUE(clip.IsPlaying()) << c.when;
        EXPECT_LT(clip.Progress(), 1.0f) << c.when;
        // Runs well past the end, so a late or repeated Ended would put a wrong or extra number in
        // the list.
        engine.RunFrames(10);
        EXPECT_EQ(ends, std::vector<uint64_t>{c.endFrame}) << c.when;
        EXPECT_FALSE(clip.IsPlaying()) << c.when;
        EXPECT_EQ(clip.Progress(), 1.0f) << c.when;
    }
}

TEST_F(Animating, ClipRunsOnScaledTimeAtItsSpeed) {
    auto& slow = Make("slow").AddComponent<ClipPlayer>(0.5f);
    auto& fast = Make("fast").AddComponent<ClipPlayer>(0.5f);
    fast.speed = 2;
    slow.Play();
    fast.Play();
    // 15 frames are 0.25 s. That is half of the slow clip's 0.5 s, while at speed 2 the fast clip
    // covers 0.5 s and finishes.
    e.RunFrames(15);
    EXPECT_NEAR(slow.Progress(), 0.5f, 1e-3f);
    EXPECT_FALSE(fast.IsPlaying());
    e.GetClock().SetTimeScale(0);
    e.RunFrames(100);
    EXPECT_TRUE(slow.IsPlaying());
    EXPECT_NEAR(slow.Progress(), 0.5f, 1e-3f);
}

TEST_F(Animating, ClipStopsWithoutEndedWhenStoppedOrDeactivatedAndReplaysFromItsHandler) {
    auto& o = Make("feedback");
    auto& clip = o.AddComponent<ClipPlayer>(0.1f);
    int ended = 0;
    clip.Ended.Add([&] { ended++; });
    clip.Play();
    // Three frames are 0.05 s of a 0.1 s clip, so both interruptions, Stop here and the
    // deactivation below, come halfway. The ten frames after each would reach the end if the clip
    // were still running.
    e.RunFrames(3);
    clip.Stop();
    e.RunFrames(10);
    clip.Play();
    e.RunFrames(3);
    o.SetActive(false);
    e.RunFrames(10);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(clip.IsPlaying());

    // Played while inactive: refused, as there is nothing to show.
    Console::StartCapture();
    clip.Play();
    EXPECT_FALSE(clip.IsPlaying());
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "disabled player"));
    Console::StopCapture();

    // An appear animation plays whenever its object is shown; its handler may play it again.
    clip.playOnEnable = true;
    int replays = 1;
    // This is a second listener beside the counting one. The postfix decrement lets the first end
    // replay the clip and the second end leave it stopped, so the replay does not go on forever.
    clip.Ended.Add([&] {
        if (replays-- > 0) clip.Play();
    });
    o.SetActive(true);
    EXPECT_TRUE(clip.IsPlaying());
    // 0.1 s is six frames. The first end falls in the sixth, and the replay started there counts
    // from the next frame, so six more frames bring the second end.
    e.RunFrames(6);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(clip.IsPlaying());
    e.RunFrames(6);
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(clip.IsPlaying());
}

TEST_F(Animating, EndHandlerMayDestroyTheObject) {
    auto& a = Make("a");
    auto& b = Make("b");
    auto& clipA = a.AddComponent<ClipPlayer>(0.05f);
    auto& clipB = b.AddComponent<ClipPlayer>(0.05f);
    int endedB = 0;
    // Both objects are marked for destruction while the engine is still handling this frame's
    // ends. Clip B has the same length and is due in the same frame, so its event must still
    // arrive.
    clipA.Ended.Add([&] {
        e.GetScenes().Destroy(a);
        e.GetScenes().Destroy(b);
    });
    clipB.Ended.Add([&] { endedB++; });
    clipA.Play();
    clipB.Play();
    e.RunFrames(10);
    EXPECT_EQ(endedB, 1);  // destroyed at the end of the frame, after its own end
    EXPECT_EQ(e.GetAnimation().Count(), 0u);
}

TEST_F(Animating, ParticlesPlayForTheirDurationOrLoop) {
    auto& burst = Make("burst").AddComponent<Particles>();
    auto& smoke = Make("smoke").AddComponent<Particles>();
    burst.duration = 0.5f;
    burst.startColor = Color{1, 0.8f, 0, 1};
    smoke.duration = 0.5f;
    smoke.loop = true;
    burst.Play();
    smoke.Play();
    EXPECT_TRUE(burst.IsPlaying());
    // 29 frames are 0.483 s, just under the 0.5 s duration. The single step that follows is the
    // thirtieth frame and completes it.
    e.RunFrames(29);
    EXPECT_TRUE(burst.IsPlaying());
    e.Step();
    EXPECT_FALSE(burst.IsPlaying());
    EXPECT_EQ(burst.startColor, (Color{1, 0.8f, 0, 1}));
    e.RunFrames(100);
    EXPECT_TRUE(smoke.IsPlaying());
    smoke.Stop();
    EXPECT_FALSE(smoke.IsPlaying());

    burst.Play();
    burst.Play();  // restarts
    // The first Play counts as one and the two calls here as two more. A restart adds to the count
    // even though the effect was already playing.
    EXPECT_EQ(burst.PlayCount(), 3);
    burst.Owner().SetActive(false);
    EXPECT_FALSE(burst.IsPlaying());
}

TEST_F(Animating, VideoRaisesClipEndedAfterItsLengthOfRealTime) {
    auto& host = Make("square");
    auto& video = host.AddComponent<VideoPlayer>();
    EXPECT_EQ(video.clipLength, 10.0);
    video.url = "file:///tmp/promo.mp4";
    video.clipLength = 1;
    video.audioMuted = true;
    std::vector<uint64_t> ends;
    video.ClipEnded.Add([&] { ends.push_back(Frame()); });
    e.GetClock().SetTimeScale(0);  // video plays on real time
    video.Play();
    // One second of real time is 60 frames, so after 59 no end may have been raised, although
    // scaled time has stood still throughout.
    e.RunFrames(59);
    EXPECT_TRUE(ends.empty());
    e.Step();
    EXPECT_EQ(ends, std::vector<uint64_t>{60});
    EXPECT_FALSE(video.IsPlaying());
    e.RunFrames(100);
    EXPECT_EQ(ends.size(), 1u);

    // A looping clip starts over and ends again and again.
    ends.clear();
    video.isLooping = true;
    video.Play();
    // The extra hundredth of a second keeps rounding in the summed frame times from pushing the
    // third end, due at 3 s, out of the run.
    e.AdvanceSeconds(3.01);
    EXPECT_EQ(ends.size(), 3u);
    EXPECT_TRUE(video.IsPlaying());
}

TEST_F(Animating, RemovedOrDisabledVideoStopsPlaying) {
    auto& host = Make("host");
    auto& video = host.AddComponent<VideoPlayer>();
    video.clipLength = 0.5;
    int ends = 0;
    video.ClipEnded.Add([&] { ends++; });
    video.Play();
    e.RunFrames(10);
    video.SetEnabled(false);
    EXPECT_FALSE(video.IsPlaying());
    video.SetEnabled(true);
    video.Play();
    e.RunFrames(10);
    // Destroys the component and leaves its host alive. Only 10 of the 30 frames a 0.5 s video
    // needs have passed, so a playback entry left behind would come due during the 60 frames
    // below.
    e.GetScenes().Destroy(video);
    e.RunFrames(60);  // the component's memory is gone by now
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(host.GetComponent<VideoPlayer>(), nullptr);
    EXPECT_EQ(e.GetAnimation().Count(), 0u);
}

TEST_F(Animating, AnimatorKeepsParametersByNameAndType) {
    auto& animator = Make("character").AddComponent<Animator>();
    EXPECT_EQ(animator.GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(animator.GetBool("Playing"));
    animator.SetFloat("Speed", 0.75f);
    animator.SetFloat("Speed", 0.5f);
    animator.SetFloat("Fidget", 2);
    animator.SetBool("Playing", true);
    animator.SetBool("Popping", false);
    animator.SetInteger("Variant", 3);
    animator.SetTrigger("Jump");
    animator.speed = 1.5f;
    EXPECT_EQ(animator.GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator.GetFloat("Fidget"), 2.0f);
    EXPECT_TRUE(animator.GetBool("Playing"));
    EXPECT_FALSE(animator.GetBool("Popping"));
    EXPECT_EQ(animator.GetInteger("Variant"), 3);
    EXPECT_EQ(animator.GetFloat("Playing"), 0.0f);  // types do not mix
    EXPECT_TRUE(animator.IsTriggerSet("Jump"));
    e.RunFrames(5);
    EXPECT_TRUE(animator.IsTriggerSet("Jump"));  // nothing consumes it headless
    animator.ResetTrigger("Jump");
    // Resetting a trigger that was never set is accepted and does nothing to the others.
    animator.ResetTrigger("Never");
    EXPECT_FALSE(animator.IsTriggerSet("Jump"));
    // Speed was written twice but is one entry, and Fidget is the other. Reading "Playing" as a
    // float above must not have created a third.
    EXPECT_EQ(animator.Floats().size(), 2u);
}

TEST_F(Animating, ClonesCopySettingsButNeitherPlaybackNorListeners) {
    auto& original = Make("original");
    auto& clip = original.AddComponent<ClipPlayer>(0.2f);
    clip.clip = "appear";
    auto& video = original.AddComponent<VideoPlayer>();
    video.url = "promo.mp4";
    video.isLooping = true;
    auto& particles = original.AddComponent<Particles>();
    particles.effect = "pop";
    auto& ik = original.AddComponent<IkSolver>();
    int ended = 0;
    clip.Ended.Add([&] { ended++; });
    video.ClipEnded.Add([&] { ended++; });
    clip.Play();
    video.Play();
    particles.Play();
    ik.Initialize();
    ik.Initialize();
    EXPECT_EQ(ik.InitializeCount(), 2);

    // The copy is taken while clip, video and particles are playing and the solver is initialized,
    // so any run-time state that leaked into it would show below.
    auto& copy = e.GetScenes().Instantiate(original);
    auto* c = copy.GetComponent<ClipPlayer>();
    auto* v = copy.GetComponent<VideoPlayer>();
    auto* p = copy.GetComponent<Particles>();
    auto* k = copy.GetComponent<IkSolver>();
    EXPECT_EQ(c->clip, "appear");
    EXPECT_EQ(c->duration, 0.2f);
    EXPECT_FALSE(c->IsPlaying());
    // Copied listeners would make an ending clone run handlers that were registered for the
    // original.
    EXPECT_TRUE(c->Ended.Empty());
    EXPECT_EQ(v->url, "promo.mp4");
    EXPECT_TRUE(v->isLooping);
    EXPECT_FALSE(v->IsPlaying());
    EXPECT_TRUE(v->ClipEnded.Empty());
    EXPECT_EQ(p->effect, "pop");
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_EQ(p->PlayCount(), 0);
    EXPECT_FALSE(k->IsInitialized());
}
