/*
 * Runs tweens and sequences frame by frame on a real Engine and checks values, callbacks and
 * lifetimes at exact frames. A tween is created through Tweens, configured by chained setters and
 * advanced by the engine's frames; the returned handle can query, kill or complete it. Frames last
 * 1/60 s unless a test configures another length, so 0.5 s is 30 frames. The Tweening fixture
 * supplies an engine for its tests, while the tests on loops and on handle lifetime build their
 * own, because they need another frame length or must destroy the engine early.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/Ease.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Sequence.h"
#include "engine/Tweens.h"

using namespace engine;

namespace {
// Gives a tween a plain float inside a component, so that a test can destroy the memory the
// tween's setter writes to.
struct Holder : Component {
    ENGINE_COMPONENT(Holder)
    float value = 0;
};

// Starts a 0.05 s tween in the OnFrame of a given frame and notes the phases around its end.
struct Starter : Component {
    ENGINE_COMPONENT(Starter)
    int startFrame = 2;
    int frames = 0;
    // Must be set before the first frame, since both callbacks use it without a null check.
    std::vector<std::string>* log = nullptr;
    void OnFrame() override {
        frames++;
        log->push_back("frame " + std::to_string(frames));
        if (frames == startFrame)
            Tweens::Scale(GetTransform(), 2.0f, 0.05).OnComplete([this] { log->push_back("done"); });
    }
    void OnLateFrame() override { log->push_back("late " + std::to_string(frames)); }
};

class Tweening : public testing::Test {
protected:
    // Google Test builds a new fixture for each test, so scenes, clock and tweens start fresh.
    Engine e;
    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) { return e.GetScenes().Create(name, parent); }
    Transform& MakeTransform(const std::string& name) { return Make(name).GetTransform(); }
    // Frames until the predicate holds, counted from the next frame (0 when it never did).
    int FramesUntil(const std::function<bool()>& pred, int maxFrames = 1000) {
        // Steps before it asks, so a predicate that already holds still gives 1. The result is 0
        // after maxFrames steps without success.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            e.Step();
            if (pred()) return frame;
        }
        return 0;
    }
};

// The same fraction of the way for scalars and vectors, for comparing mid values.
void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    // The casts need the enum to be contiguous from 0 with InOutBounce as its last value; a curve
    // added after it would not be tested.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto ease = static_cast<Ease>(i);
        EXPECT_EQ(EaseValue(ease, 0), 0.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 1), 1.0f) << EaseName(ease);
        // Input outside 0 to 1 is clamped, and NaN counts as 0, so a bad time cannot spread NaN
        // into a position or scale.
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 2), 1.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, std::nanf("")), 0.0f) << EaseName(ease);
    }
}

TEST(Ease, MidValuesFollowTheUsualFormulas) {
    struct Case { Ease ease; float t; float expected; };
    // The values can be worked out by hand. InQuad at 0.5 is 0.5 * 0.5 = 0.25, OutBounce at 0.2 is
    // 7.5625 * 0.04 = 0.3025, and InOutCubic at 0.8 is 1 - 4 * 0.2^3 = 0.968. Results below 0 or
    // above 1 are right for the Back and Elastic curves.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.29289f},
        {Ease::OutSine, 0.5f, 0.70711f},
        {Ease::InOutSine, 0.25f, 0.14645f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.13397f},
        {Ease::OutCirc, 0.5f, 0.86603f},
        {Ease::InOutCirc, 0.25f, 0.06699f},
        // Back overshoots by the classic 1.70158.
        {Ease::InBack, 0.5f, -0.08770f},
        {Ease::OutBack, 0.5f, 1.08770f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutBack, 0.25f, -0.09968f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f, 0.01196f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        // The second half of an in-out curve mirrors its first: f(t) = 1 - f(1 - t).
        {Ease::InOutSine, 0.8f, 0.904508f},
        {Ease::InOutCubic, 0.8f, 0.968f},
        {Ease::InOutQuart, 0.8f, 0.9872f},
        {Ease::InOutQuint, 0.8f, 0.99488f},
        {Ease::InOutExpo, 0.8f, 0.992188f},
        {Ease::InOutCirc, 0.8f, 0.958258f},
        {Ease::InOutBack, 0.8f, 1.092556f},
        {Ease::InOutElastic, 0.8f, 1.003906f},
        {Ease::InOutBounce, 0.8f, 0.88625f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, ParsesSceneNamesIgnoringCase) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto ease = static_cast<Ease>(i);
        EXPECT_EQ(ParseEase(EaseName(ease)), ease);
    }
    EXPECT_EQ(ParseEase("outback"), Ease::OutBack);
    EXPECT_EQ(ParseEase("INOUTQUAD"), Ease::InOutQuad);
    // The whole text must match; beginning with a known name is not enough.
    EXPECT_EQ(ParseEase("OutBackwards"), std::nullopt);
    EXPECT_EQ(ParseEase(""), std::nullopt);
}

TEST_F(Tweening, EachKindLandsExactlyOnItsTargetAtTheEnd) {
    auto& parent = Make("parent");
    // The parent's offset and scale make world and local positions differ: the child's local (1,
    // 1, 1) is (12, 2, 2) in the world. A move that mixed up the two spaces would miss its target.
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = Make("child", &parent);
    child.GetTransform().SetLocalPosition({1, 1, 1});
    Transform& t = child.GetTransform();
    float value = 3;

    struct Case {
        const char* name;
        std::function<Tween()> start;
        std::function<bool()> atTarget;
    };
    // These decimals have no exact binary form. The == checks below therefore need the last step
    // to deliver the target itself, not a start plus a rounded difference.
    const Vec3 to{0.3f, -7.1f, 2.9f};
    const Case cases[] = {
        // The world position is read back through the parent, so it is exact up to that arithmetic.
        {"move", [&] { return Tweens::Move(t, to, 0.5); }, [&] { return Vec3::Distance(t.Position(), to) < 1e-5f; }},
        {"move local", [&] { return Tweens::MoveLocal(t, to, 0.5); }, [&] { return t.LocalPosition() == to; }},
        {"scale", [&] { return Tweens::Scale(t, to, 0.5); }, [&] { return t.LocalScale() == to; }},
        {"uniform scale", [&] { return Tweens::Scale(t, 0.0f, 0.5); }, [&] { return t.LocalScale() == Vec3::Zero(); }},
        {"value", [&] { return Tweens::Value([&] { return value; }, [&](float v) { value = v; }, 0.7f, 0.5); },
         [&] { return value == 0.7f; }},
    };
    // OutBack and InOutElastic run past the target on the way, so they also show that the end is
    // exact after an overshoot.
    for (Ease ease : {Ease::Linear, Ease::OutBack, Ease::InOutElastic, Ease::OutBounce}) {
        for (const auto& c : cases) {
            int completions = 0;
            Tween tween = c.start();
            tween.SetEase(ease).OnComplete([&] { completions++; });
            // 0.5 s is 30 frames of 1/60 s; the tween starts with the frame after its creation.
            e.RunFrames(29);
            EXPECT_TRUE(tween.IsActive()) << c.name << " " << EaseName(ease);
            EXPECT_EQ(completions, 0) << c.name << " " << EaseName(ease);
            e.Step();
            EXPECT_TRUE(c.atTarget()) << c.name << " " << EaseName(ease);
            EXPECT_FALSE(tween.IsActive()) << c.name << " " << EaseName(ease);
            EXPECT_EQ(completions, 1) << c.name << " " << EaseName(ease);
            // Three more frames show that a finished tween does not complete a second time.
            e.RunFrames(3);
            EXPECT_EQ(completions, 1) << c.name << " " << EaseName(ease);
            // Back to a different start for the next case.
            t.SetLocalPosition({1, 1, 1});
            // Position, scale and value all go back, because a tween that started on its target
            // would pass the end check without moving.
            t.SetLocalScale({1, 1, 1});
            value = 3;
        }
    }
}

TEST_F(Tweening, TimeCountsFromTheFrameAfterCreationAndCallbacksRunBeforeLateFrames) {
    std::vector<std::string> log;
    auto& starter = Make("starter").AddComponent<Starter>();
    starter.log = &log;
    e.RunFrames(5);  // made in frame 2; 0.05 s are frames 3, 4 and 5
    // "done" stands between "frame 5" and "late 5": tweens advance after the OnFrame calls and
    // before the OnLateFrame calls of the same frame. If frame 2 counted as well, "done" would
    // already appear in frame 4.
    const std::vector<std::string> expected = {"frame 1", "late 1", "frame 2", "late 2", "frame 3", "late 3",
                                               "frame 4", "late 4", "frame 5", "done",   "late 5"};
    EXPECT_EQ(log, expected);
}

TEST_F(Tweening, MidwayValuesFollowTheEaseFromTheStartValue) {
    Transform& t = MakeTransform("t");
    t.SetLocalPosition({2, 0, 0});
    float value = 10;
    Tweens::MoveLocal(t, {4, 0, -2}, 0.5).SetEase(Ease::Linear);
    Tweens::Value([&] { return value; }, [&](float v) { value = v; }, 20, 0.5).SetEase(Ease::InQuad);
    e.RunFrames(15);  // half way
    // Half of the way from (2, 0, 0) to (4, 0, -2) is (3, 0, -1). InQuad has covered only 0.25 of
    // its way by then, so the value is 10 + 10 * 0.25 = 12.5.
    ExpectNear(t.LocalPosition(), {3, 0, -1});
    EXPECT_NEAR(value, 12.5f, 1e-3f);
}

TEST_F(Tweening, RotationTurnsTheShortWayAndEndsOnTheEulerAngles) {
    Transform& a = MakeTransform("a");
    Transform& b = MakeTransform("b");
    a.SetEulerAngles({0, 350, 0});
    Tweens::Rotate(a, {0, 20, 0}, 0.5).SetEase(Ease::Linear);
    Tweens::RotateLocal(b, {0, 180, 0}, 0.5).SetEase(Ease::Linear);
    e.RunFrames(15);
    // From 350 to 20 degrees the short way is 30 degrees forward; half of it gives 365, which
    // reads as 5. The long way would be at 185.
    EXPECT_NEAR(a.EulerAngles().y, 5, 0.05f);  // through 0, not back through 180
    EXPECT_NEAR(Quat::Angle(b.LocalRotation(), Quat::Identity()), 90, 0.05f);
    e.RunFrames(15);
    // Compares the angle between the rotations and not their components, since a quaternion and
    // its negative describe the same rotation.
    EXPECT_LT(Quat::Angle(a.Rotation(), Quat::Euler(0, 20, 0)), 0.01f);
    EXPECT_LT(Quat::Angle(b.LocalRotation(), Quat::Euler(0, 180, 0)), 0.01f);
}

TEST_F(Tweening, DelayHoldsTheTweenAndItReadsItsStartValueWhenTheDelayEnds) {
    Transform& t = MakeTransform("t");
    int completions = 0;
    auto tween = Tweens::MoveLocal(t, {10, 0, 0}, 0.5).SetEase(Ease::Linear).SetDelay(0.5).OnComplete([&] { completions++; });
    // A waiting tween already counts as tweening its target, although nothing moves yet.
    EXPECT_TRUE(Tweens::IsTweening(&t));
    e.RunFrames(29);
    EXPECT_EQ(t.LocalPosition(), Vec3::Zero());
    t.SetLocalPosition({4, 0, 0});  // moved by someone else while the tween waits
    e.RunFrames(16);                // the delay is over and half of the way done
    // 29 + 16 frames are 0.75 s, which is 0.25 s into the move. It started from the 4 that was set
    // during the delay, so half way is 4 + 6 * 0.5 = 7; a start value read at creation would give
    // 5.
    EXPECT_NEAR(t.LocalPosition().x, 7.0f, 1e-3f);
    // Elapsed includes the delay: 0.5 s of waiting and 0.25 s of moving.
    EXPECT_NEAR(tween.Elapsed(), 0.75, 1e-3);
    EXPECT_EQ(FramesUntil([&] { return completions > 0; }), 15);
    EXPECT_EQ(t.LocalPosition(), Vec3(10, 0, 0));
    EXPECT_FALSE(Tweens::IsTweening(&t));
}

TEST_F(Tweening, SequencePlacesAppendJoinIntervalsAndCallbacksOnOneTimeline) {
    Transform& a = MakeTransform("a");
    Transform& b = MakeTransform("b");
    float value = 0;
    std::vector<std::pair<std::string, int>> log;
    int frame = 0;
    // Builds a callback that records a name with the current frame. It refers to log and frame, so
    // both must outlive the sequence's last callback.
    auto note = [&](const char* what) { return [&log, &frame, what] { log.emplace_back(what, frame); }; };

    // Join starts the scale together with the move before it, at 0, and as the longer one it sets
    // the end to 0.2. The interval moves the end to 0.3, where the callback sits, and the last
    // tween runs from 0.3 to 0.4. InsertCallback takes an absolute time and does not lengthen the
    // sequence.
    Sequence seq = Tweens::CreateSequence();
    seq.Append(Tweens::MoveLocal(a, {1, 0, 0}, 0.1).OnComplete(note("a")))
        .Join(Tweens::Scale(b, 2.0f, 0.2).OnComplete(note("b")))
        .AppendInterval(0.1)
        .AppendCallback(note("callback"))
        .Append(Tweens::Value([&] { return value; }, [&](float v) { value = v; }, 1, 0.1).OnComplete(note("value")))
        .InsertCallback(0.05, note("inserted"))
        .OnComplete(note("sequence"));
    EXPECT_DOUBLE_EQ(seq.Duration(), 0.4);
    EXPECT_EQ(Tweens::Current().Count(), 1u);  // the children play inside the sequence
    while (frame < 40) {
        // Counted before the step, so callbacks that run inside Step record the number of the
        // current frame.
        frame++;
        e.Step();
    }
    // Frames of 1/60 s: 0.05 s is reached at frame 3, 0.1 at 6, 0.2 at 12, 0.3 at 18, 0.4 at 24.
    const std::vector<std::pair<std::string, int>> expected = {
        {"inserted", 3}, {"a", 6}, {"b", 12}, {"callback", 18}, {"value", 24}, {"sequence", 24}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(a.LocalPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(b.LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(Tweening, SequenceChildrenReadTheirStartWhenReached) {
    Transform& t = MakeTransform("t");
    Sequence seq = Tweens::CreateSequence();
    seq.Append(Tweens::MoveLocal(t, {1, 0, 0}, 0.5).SetEase(Ease::Linear))
        .Append(Tweens::MoveLocal(t, {3, 0, 0}, 0.5).SetEase(Ease::Linear))
        .Insert(0.5, Tweens::Scale(t, 3.0f, 0.5).SetEase(Ease::Linear));
    // The second move took its start when it was reached at 0.5 s, with x at 1, so half way to 3
    // is 2. A start read at creation would be 0 and give 1.5. The scale is half way from 1 to 3.
    e.RunFrames(45);  // 0.75 s: half way through the second move, the scale at its middle
    ExpectNear(t.LocalPosition(), {2, 0, 0}, 1e-3f);
    ExpectNear(t.LocalScale(), {2, 2, 2}, 1e-3f);
    e.RunFrames(15);
    EXPECT_EQ(t.LocalPosition(), Vec3(3, 0, 0));
}

TEST_F(Tweening, RepeatingSequenceStartsOverFromItsFirstState) {
    Transform& t = MakeTransform("t");
    int callbacks = 0;
    int completions = 0;
    Tweens::CreateSequence()
        .Append(Tweens::MoveLocal(t, {1, 0, 0}, 0.25).SetEase(Ease::Linear))
        .Append(Tweens::MoveLocal(t, {2, 0, 0}, 0.25).SetEase(Ease::Linear))
        .AppendCallback([&] { callbacks++; })
        .SetLoops(2)
        .OnComplete([&] { completions++; });
    // One pass takes 0.5 s. In the second pass the first move runs again from its original start 0
    // and not from the 2 where the first pass ended: 0.1 of 0.25 s gives 0.4. The callback at the
    // end of the first pass has run once.
    e.RunFrames(36);  // 0.6 s: 0.1 s into the second loop, from the start again
    EXPECT_NEAR(t.LocalPosition().x, 0.4f, 1e-3f);
    EXPECT_EQ(callbacks, 1);
    // Reaches 1.1 s, past the end of both passes at 1.0 s.
    e.RunFrames(30);
    EXPECT_EQ(t.LocalPosition(), Vec3(2, 0, 0));
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(completions, 1);
}

TEST(TweenLoops, RestartAndYoyoRepeatTheWay) {
    struct Case {
        // A count of -1 repeats without end, so those cases stay active after a hundred passes.
        int loops;
        LoopType type;
        int frames;      // of 10 ms
        float expected;  // linear 0 -> 1 over 0.1 s per loop
        bool active;
    };
    // A Yoyo tween goes back in its second pass: after 18 frames it is 0.8 into the return and
    // stands at 0.2. It ends at 0 after two passes and at 1 after three. With 1015 frames, 101
    // passes are done and the next one leads back, again half way at 0.5.
    const Case cases[] = {
        {1, LoopType::Restart, 9, 0.9f, true},
        {1, LoopType::Restart, 10, 1.0f, false},  // ten frames of 10 ms sum to a hair under 0.1 s
        {2, LoopType::Restart, 15, 0.5f, true},
        {2, LoopType::Restart, 20, 1.0f, false},
        {2, LoopType::Yoyo, 15, 0.5f, true},
        {2, LoopType::Yoyo, 18, 0.2f, true},
        {2, LoopType::Yoyo, 20, 0.0f, false},
        {3, LoopType::Yoyo, 30, 1.0f, false},
        {-1, LoopType::Restart, 1005, 0.5f, true},
        {-1, LoopType::Yoyo, 1015, 0.5f, true},
    };
    for (const auto& c : cases) {
        EngineConfig config;
        // Frames of 10 ms put ten frames into one pass of 0.1 s.
        config.frameMicros = 10000;
        Engine e(config);
        float value = 0;
        int completions = 0;
        // The getter returns a constant 0, so the start does not depend on what the setter has
        // written.
        Tween tween = Tweens::Value([&] { return 0.0f; }, [&](float v) { value = v; }, 1, 0.1)
                          .SetEase(Ease::Linear)
                          .SetLoops(c.loops, c.type)
                          .OnComplete([&] { completions++; });
        e.RunFrames(c.frames);
        EXPECT_NEAR(value, c.expected, 1e-3f) << c.loops << " loops, frames " << c.frames;
        EXPECT_EQ(tween.IsActive(), c.active) << c.loops << " loops, frames " << c.frames;
        EXPECT_EQ(completions, c.active ? 0 : 1) << c.loops << " loops, frames " << c.frames;
    }
}

TEST_F(Tweening, KillStopsWhereItIsAndCompleteJumpsToTheEndWithCallbacksAtOnce) {
    // The same tween is stopped half way in both cases: once it stays at 0.5 without a completion,
    // once it jumps to 1 and completes.
    struct Case { bool complete; float expectedScale; int expectedCompletions; };
    const Case cases[] = {{false, 0.5f, 0}, {true, 1.0f, 1}};
    for (const auto& c : cases) {
        Transform& t = MakeTransform("popup");
        t.SetLocalScale({0, 0, 0});
        int completions = 0;
        int updates = 0;
        Tweens::Scale(t, 1.0f, 0.5).SetEase(Ease::Linear).OnComplete([&] { completions++; }).OnUpdate([&] { updates++; });
        e.RunFrames(15);
        // Jumping to the end must report at least one more update, while a plain kill must report
        // none.
        int updatesBefore = updates;
        EXPECT_EQ(Tweens::Kill(&t, c.complete), 1);
        // Synchronous: nothing waits for the next frame.
        EXPECT_NEAR(t.LocalScale().x, c.expectedScale, 1e-3f) << c.complete;
        EXPECT_EQ(completions, c.expectedCompletions) << c.complete;
        EXPECT_EQ(updates > updatesBefore, c.complete) << c.complete;
        EXPECT_FALSE(Tweens::IsTweening(&t));
        // Twice the time the tween had left passes, so one that was still running would change the
        // scale or complete late.
        e.RunFrames(30);
        EXPECT_NEAR(t.LocalScale().x, c.expectedScale, 1e-3f) << c.complete;
        EXPECT_EQ(completions, c.expectedCompletions) << c.complete;
    }
}

TEST_F(Tweening, CompletingAnOldTweenRunsItsCallbackBeforeTheNewOneStarts) {
    // A toy's return trip is completed at once when a new game starts: the old callback puts the
    // toy back on its layer right away, and the new move starts from the return target.
    Transform& toy = MakeTransform("toy");
    std::vector<std::string> log;
    Tweens::Move(toy, {5, 0, 0}, 0.5).OnComplete([&] { log.push_back("returned"); });
    Tweens::Rotate(toy, {0, 90, 0}, 0.5).OnComplete([&] { log.push_back("turned back"); });
    e.RunFrames(10);
    // Ends both tweens of this target and returns their number. Their callbacks run inside the
    // call and in order of creation, which is why "start game" comes last in the log.
    EXPECT_EQ(Tweens::Complete(&toy), 2);
    log.push_back("start game");
    EXPECT_EQ(toy.Position(), Vec3(5, 0, 0));
    Tweens::Move(toy, {0, 0, 9}, 0.5).SetEase(Ease::Linear);
    e.RunFrames(15);
    // The new move starts at the completed target (5, 0, 0), so half way to (0, 0, 9) is (2.5, 0,
    // 4.5).
    ExpectNear(toy.Position(), {2.5f, 0, 4.5f}, 1e-3f);
    EXPECT_EQ(log, (std::vector<std::string>{"returned", "turned back", "start game"}));
}

TEST_F(Tweening, KillOfASequenceWithCompleteRunsTheRestOfItsTimeline) {
    Transform& a = MakeTransform("a");
    std::vector<std::string> log;
    Sequence seq = Tweens::CreateSequence();
    seq.Append(Tweens::MoveLocal(a, {1, 0, 0}, 0.2).OnComplete([&] { log.push_back("first"); }))
        .AppendCallback([&] { log.push_back("between"); })
        .Append(Tweens::MoveLocal(a, {2, 0, 0}, 0.2).OnComplete([&] { log.push_back("second"); }))
        .SetTarget(&a)
        .OnComplete([&] { log.push_back("done"); });
    e.RunFrames(15);  // 0.25 s: the first move is done
    // The first move and the callback both lie at 0.2 s, so they have run; the second move is 0.05
    // s under way.
    ASSERT_EQ(log, std::vector<std::string>({"first", "between"}));
    // Plays the rest in timeline order: the second move lands and completes, then the sequence's
    // own callback runs. What has already run is not repeated.
    seq.Complete();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "between", "second", "done"}));
    EXPECT_EQ(a.LocalPosition(), Vec3(2, 0, 0));

    // Killed without completing, nothing more runs.
    log.clear();
    Sequence other = Tweens::CreateSequence();
    other.AppendInterval(0.1).AppendCallback([&] { log.push_back("late"); }).OnComplete([&] { log.push_back("done"); });
    // Two frames are about 0.033 s, before the callback at 0.1 s; the 20 frames after the kill
    // would have reached it.
    e.RunFrames(2);
    other.Kill();
    e.RunFrames(20);
    EXPECT_TRUE(log.empty());
}

TEST_F(Tweening, KillByIdEndsOnlyThatIdAndANewTweenWithTheIdLeavesTheOldOne) {
    // Fades keyed by source index: each fade stops its source when done.
    float volumes[2] = {1, 1};
    std::vector<std::string> stopped;
    // index and to are captured by value because the callbacks run long after fade has returned,
    // while volumes and stopped are locals of the test and outlive the tweens.
    auto fade = [&](int index, float to) {
        return Tweens::Value([&volumes, index] { return volumes[index]; }, [&volumes, index](float v) { volumes[index] = v; },
                             to, 0.5)
            .SetId(index)
            .OnComplete([&stopped, index, to] { stopped.push_back(std::to_string(index) + "@" + std::to_string(int(to * 10))); });
    };
    Tween old = fade(0, 0);
    fade(1, 0);
    e.RunFrames(10);
    Tween second = fade(0, 0.5f);  // same id: both run until the caller kills
    e.RunFrames(1);
    EXPECT_TRUE(old.IsActive());
    // Ends both tweens with id 0 and leaves the fade with id 1 running. They end without
    // completing, so neither "0@0" nor "0@5" gets into the log.
    EXPECT_EQ(Tweens::KillById(0), 2);
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(second.IsActive());
    e.RunFrames(40);
    EXPECT_EQ(stopped, std::vector<std::string>({"1@0"}));
    EXPECT_EQ(volumes[1], 0.0f);
    // Source 0 stopped part of the way, after 11 of the first fade's 30 frames.
    EXPECT_GT(volumes[0], 0.0f);
    // The ended tweens no longer count for their id.
    EXPECT_EQ(Tweens::KillById(0), 0);
}

TEST_F(Tweening, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    struct Case { bool unscaled; float expected; };
    const Case cases[] = {{false, 0.0f}, {true, 1.0f}};
    for (const auto& c : cases) {
        e.GetClock().SetTimeScale(0);
        float value = 0;
        int completions = 0;
        Tweens::Value([&] { return value; }, [&](float v) { value = v; }, 1, 0.5)
            .SetDelay(0.25)
            .SetUnscaled(c.unscaled)
            .OnComplete([&] { completions++; });
        // Two seconds cover the delay of 0.25 s and the tween of 0.5 s. At time scale 0 the scaled
        // tween does not even get through its delay.
        e.AdvanceSeconds(2);
        EXPECT_EQ(value, c.expected) << c.unscaled;
        EXPECT_EQ(completions, c.unscaled ? 1 : 0) << c.unscaled;
        e.GetClock().SetTimeScale(1);
        // The second needed here exceeds the 0.75 s the frozen tween still has to run. It
        // therefore ends inside this pass of the loop, before the locals its callbacks refer to go
        // away.
        e.AdvanceSeconds(1);
        EXPECT_EQ(value, 1.0f) << c.unscaled;  // the frozen one goes on when time does
    }
}

TEST_F(Tweening, TweensRunOnInactiveObjectsAndStopSilentlyWhenTheObjectIsGone) {
    auto& popup = Make("popup");
    auto& holder = Make("holder").AddComponent<Holder>();
    int completions = 0;
    Tweens::Scale(popup.GetTransform(), 0.0f, 0.5).OnComplete([&] {
        completions++;
        popup.SetActive(false);  // a popup hides itself when it has shrunk
    });
    // Deactivated before the first step, so the whole tween runs on an inactive object.
    popup.SetActive(false);
    e.RunFrames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(popup.GetTransform().LocalScale(), Vec3::Zero());

    auto& doomed = Make("doomed");
    Holder* h = &holder;
    Tweens::MoveLocal(doomed.GetTransform(), {1, 2, 3}, 0.5).OnComplete([&] { completions++; });
    // A Value tween knows only its two functions. SetTarget ties it to the component, so that it
    // ends when the component is destroyed and its setter no longer writes through h.
    Tweens::Value([h] { return h->value; }, [h](float v) { h->value = v; }, 1, 0.5)
        .SetTarget(h)
        .OnComplete([&] { completions++; });
    e.RunFrames(5);
    e.GetScenes().Destroy(doomed);
    e.GetScenes().Destroy(holder);
    e.RunFrames(40);  // memory of both is gone: any write would be caught by the sanitizer
    // Still the 1 from the popup: a tween that loses its object ends without completing.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::Current().Count(), 0u);
    // The component behind h is gone by now, and no tween is found for it, so the count is 0.
    EXPECT_EQ(Tweens::Complete(static_cast<const Object*>(h)), 0);
}

TEST_F(Tweening, CompletingATweenOfADestroyedObjectRunsNoCallback) {
    auto& doomed = Make("doomed");
    Transform* t = &doomed.GetTransform();
    int completions = 0;
    Tween tween = Tweens::MoveLocal(*t, {1, 0, 0}, 0.5).OnComplete([&] { completions++; });
    e.GetScenes().Destroy(doomed);
    e.Step();
    // The handle is completed explicitly here, in contrast to the test above, where the tweens
    // were left to run. Even so the callback must not fire for an object that is gone.
    tween.Complete();
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(Tweening, PathPassesThroughItsPointsAtAnEvenSpeed) {
    const std::vector<Vec2> points = {{0, 0}, {100, 100}, {200, 0}, {300, 100}};
    std::vector<Vec2> seen;
    // The setter is called once per frame, so 60 frames give 60 points. The first one is already a
    // frame's travel along the path, not the start itself.
    Tweens::Path([&](Vec2 p) { seen.push_back(p); }, points, 1.0).SetEase(Ease::Linear);
    e.RunFrames(60);
    ASSERT_EQ(seen.size(), 60u);
    EXPECT_EQ(seen.back(), points.back());
    // Every waypoint lies on the curve: some frame comes within one frame's travel of it.
    float step = 0;
    // The longest way covered between two frames; it serves as the tolerance for the waypoints and
    // as the upper side of the speed comparison.
    for (size_t i = 1; i < seen.size(); ++i) step = std::max(step, Vec2::Distance(seen[i - 1], seen[i]));
    for (Vec2 p : points) {
        float nearest = 1e9f;
        for (Vec2 s : seen) nearest = std::min(nearest, Vec2::Distance(s, p));
        EXPECT_LE(nearest, step) << p.x << "," << p.y;
    }
    // A symmetric path is half done at its middle point; the curve bends, it is no polyline.
    EXPECT_NEAR(seen[29].x, 150, 3.5f);
    bool curved = false;
    // Between the first two points a straight line would have y equal to x, so a gap of more than
    // 2 shows the bend.
    for (Vec2 s : seen)
        if (s.x > 10 && s.x < 90 && std::fabs(s.y - s.x) > 2) curved = true;
    EXPECT_TRUE(curved);
    // Even speed: no frame moves much more than another.
    float shortest = 1e9f;
    for (size_t i = 2; i < seen.size(); ++i) shortest = std::min(shortest, Vec2::Distance(seen[i - 1], seen[i]));
    // The longest step may exceed the shortest by less than 10 percent.
    EXPECT_LT(step / shortest, 1.1f);
}

TEST_F(Tweening, PathMovesARectOnTheScreen) {
    auto& icon = Make("icon");
    auto& rect = icon.AddComponent<RectTransform>(Vec2{40, 40});
    Tweens::Path(rect, {{100, 200}, {400, 900}, {1000, 1800}}, 0.5).SetEase(Ease::OutQuad);
    EXPECT_TRUE(Tweens::IsTweening(&rect));
    e.RunFrames(30);
    Vec2 end = rect.ScreenPosition();
    // The position is read back on the screen through the RectTransform, so it is compared with a
    // small tolerance and not exactly.
    EXPECT_NEAR(end.x, 1000, 1e-2f);
    EXPECT_NEAR(end.y, 1800, 1e-2f);
    EXPECT_FALSE(Tweens::IsTweening(&rect));

    Console::StartCapture();
    // An empty list of points gives a handle without a running tween, so a caller may still chain
    // on it or query it.
    Tween none = Tweens::Path([](Vec2) {}, {}, 1);
    EXPECT_FALSE(none.IsActive());
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "without points"));
    Console::StopCapture();
}

TEST_F(Tweening, IsTweeningCoversDelaysAndTheTweensInsideASequence) {
    Transform& a = MakeTransform("a");
    Transform& b = MakeTransform("b");
    EXPECT_FALSE(Tweens::IsTweening(&a));
    Sequence seq = Tweens::CreateSequence();
    // The scale lies at 0.2 s on the sequence's timeline. It has to count as tweening a from the
    // moment it is appended.
    seq.AppendInterval(0.2).Append(Tweens::Scale(a, 2.0f, 0.2));
    Tweens::Scale(b, 2.0f, 0.2).SetDelay(0.3);
    EXPECT_TRUE(Tweens::IsTweening(&a));
    EXPECT_TRUE(Tweens::IsTweening(&b));
    e.RunFrames(11);  // just before 0.2 s: the sequence is about to reach a, b still waits
    EXPECT_TRUE(seq.IsActive());
    EXPECT_TRUE(Tweens::IsTweening(&a));
    EXPECT_TRUE(Tweens::IsTweening(&b));
    EXPECT_EQ(a.LocalScale(), Vec3::One());
    EXPECT_EQ(b.LocalScale(), Vec3::One());
    // Reaches 36 frames or 0.6 s, after the sequence's end at 0.4 s and the end of b's tween at
    // 0.5 s.
    e.RunFrames(25);
    EXPECT_FALSE(Tweens::IsTweening(&a));
    EXPECT_FALSE(Tweens::IsTweening(&b));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(Tweening, HandlesStaySafeAfterTheTweenEnded) {
    Transform& t = MakeTransform("t");
    // Three kinds of dead handle: one whose tween finishes by itself after 6 frames, one killed
    // during its delay, and one that was never given a tween.
    Tween done = Tweens::Scale(t, 2.0f, 0.1);
    Tween killed = Tweens::Scale(t, 3.0f, 1.0).SetDelay(1);
    Tween empty;
    killed.Kill();
    e.RunFrames(10);
    for (Tween* h : {&done, &killed, &empty}) {
        EXPECT_FALSE(h->IsActive());
        int calls = 0;
        // Setters on a dead handle still return something to chain on, but they attach nothing:
        // Kill(true) and Complete below find no callback to run.
        h->SetEase(Ease::InBack).SetDelay(1).SetLoops(3).SetId(4).OnComplete([&] { calls++; }).OnUpdate([&] { calls++; });
        h->Kill(true);
        h->Complete();
        e.RunFrames(2);
        EXPECT_EQ(calls, 0);
    }
    // The 2 comes from the finished tween; the killed one would have led to 3.
    EXPECT_EQ(t.LocalScale(), Vec3(2, 2, 2));
}

TEST(TweenLifetime, HandlesOutliveTheEngine) {
    // Declared outside the inner scope, so the handles remain after the engine and its tweens are
    // destroyed.
    Tween tween;
    Sequence seq;
    {
        Engine e;
        auto& o = e.GetScenes().Create("o");
        tween = Tweens::Scale(o.GetTransform(), 2.0f, 1);
        seq = Tweens::CreateSequence();
        e.RunFrames(3);
    }
    EXPECT_FALSE(tween.IsActive());
    tween.Kill(true);
    // Building on a sequence whose engine is gone has no effect, but the chain must still work.
    seq.AppendInterval(1).Kill();
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(Tweening, CallbacksMayKillCompleteOrStartTweensWhileTheyRun) {
    Transform& a = MakeTransform("a");
    Transform& b = MakeTransform("b");
    std::vector<std::string> log;
    Tween chained;
    Tweens::Scale(a, 2.0f, 0.1).OnComplete([&] {
        log.push_back("a done");
        // b would need a full second, so "b done" in the log at this point comes from this call.
        // It runs before the chained move is created.
        Tweens::Kill(&b, true);  // completes b from inside the tween phase
        chained = Tweens::MoveLocal(a, {1, 0, 0}, 0.1).OnComplete([&] { log.push_back("chained done"); });
    });
    Tweens::Scale(b, 2.0f, 1).OnComplete([&] { log.push_back("b done"); });
    // A sequence that completes itself from its own callback runs the rest exactly once.
    Sequence self = Tweens::CreateSequence();
    // Captures self by reference, which works because the local lives until the end of the test.
    self.AppendCallback([&] { log.push_back("first"); })
        .AppendCallback([&] {
            log.push_back("second");
            // Runs "third", "last" and "self done" before this call returns. The step that is
            // under way must then not play them again, and "first" and "second" must not repeat
            // either.
            self.Complete();
        })
        .AppendCallback([&] { log.push_back("third"); })
        .AppendInterval(1)
        .AppendCallback([&] { log.push_back("last"); })
        .OnComplete([&] { log.push_back("self done"); });
    // 0.1 s are 6 frames, so a ends in frame 6 and the chained move, which counts from the next
    // frame, in frame 12.
    e.RunFrames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third", "last", "self done", "a done", "b done",
                                             "chained done"}));
    EXPECT_EQ(b.LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(a.LocalPosition(), Vec3(1, 0, 0));
}

TEST_F(Tweening, MisuseIsRefusedWithAWarningAndFailingCallbacksAreLogged) {
    Console::StartCapture();
    Transform& t = MakeTransform("t");
    Tween running = Tweens::Scale(t, 2.0f, 1);
    // After this step the first tween is running on its own and can no longer be appended. The
    // child is created later and has not been stepped, so the sequence accepts it.
    e.Step();
    Tween child = Tweens::Scale(t, 3.0f, 1);
    Sequence seq = Tweens::CreateSequence();
    seq.Append(running).Append(child).Append(seq);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "already plays"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "cannot hold itself"));
    // Just the child counts towards the second; the two refused appends add nothing.
    EXPECT_DOUBLE_EQ(seq.Duration(), 1.0);
    // A tween inside a sequence cannot be killed through its own handle: the call warns and the
    // child stays active.
    child.Kill();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "through its sequence"));
    EXPECT_TRUE(child.IsActive());

    int after = 0;
    // Both tweens end in the same frame, this one first. Its exception is logged and must not keep
    // the second tween from completing.
    Tweens::Value([] { return 0.0f; }, [](float) {}, 1, 0.1).OnComplete([] { throw std::runtime_error("boom"); });
    Tweens::Value([] { return 0.0f; }, [](float) {}, 1, 0.1).OnComplete([&] { after++; });
    e.RunFrames(10);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "boom"));
    EXPECT_EQ(after, 1);
    Console::StopCapture();
}
