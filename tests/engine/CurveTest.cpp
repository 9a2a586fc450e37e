/*
 * Pins down how keyed animation curves and Catmull-Rom paths are evaluated, by comparing results
 * with values worked out by hand. A curve key is written as time, value, incoming tangent and
 * outgoing tangent, and the tests read at keys, between them and outside their range. The spline
 * tests check the sampled points first, then the walk by length, which takes a fraction of the
 * whole path.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/AnimationCurve.h"
#include "engine/CatmullRom.h"

using namespace engine;

TEST(AnimationCurve, ReadsKeyValuesAtKeysAndClampsOutside) {
    const AnimationCurve curve{{0, 1, 0, 0}, {0.5f, 3, 2, -1}, {2, -1, 0, 0}};
    struct Case { float time; float value; };
    // Times outside the keys take the nearest end key's value: -5 gives 1 and 10 gives -1. NaN
    // compares false with any number, yet it must still end at the first key's value.
    const Case cases[] = {{0, 1}, {0.5f, 3}, {2, -1}, {-5, 1}, {10, -1}, {NAN, 1}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value) << c.time;
}

TEST(AnimationCurve, InterpolatesWithHermiteSegments) {
    // s = 0.5 of a 2-long segment: 0.125·2·2 + 0.5·4 = 2.5.
    const AnimationCurve curve{{0, 0, 0, 2}, {2, 4, 0, 0}};
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 2.5f);

    // The slope is (20 - 10) / (3 - 1) = 5 per unit of time, so t = 2.9 expects 19.5.
    const AnimationCurve line = AnimationCurve::Linear(1, 10, 3, 20);
    for (float t : {1.0f, 1.5f, 2.0f, 2.9f}) EXPECT_NEAR(line.Evaluate(t), 10 + (t - 1) * 5, 1e-4f) << t;

    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.05f);  // flat start
    EXPECT_GT(ease.Evaluate(0.9f), 0.95f);  // flat end

    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.3f), 7);
}

TEST(AnimationCurve, InfiniteTangentHoldsUntilTheNextKey) {
    // The infinite tangent is the outgoing one. Put into the Hermite sum it would give no finite
    // value, so the segment has to be treated as a step.
    const AnimationCurve step{{0, 0, 0, INFINITY}, {1, 1, 0, 0}};
    EXPECT_EQ(step.Evaluate(0.99f), 0);
    EXPECT_EQ(step.Evaluate(1), 1);
}

TEST(AnimationCurve, KeepsKeysInTimeOrder) {
    AnimationCurve curve({{1, 10, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(curve.Keys().front().time, 0);
    EXPECT_EQ(curve.AddKey({0.5f, 5, 0, 0}), 1u);
    EXPECT_EQ(curve.AddKey({0.5f, 6, 0, 0}), 1u);  // same time replaces
    EXPECT_EQ(curve.Length(), 3u);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 6);

    EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
    EXPECT_EQ(AnimationCurve({{2, 4, 0, 0}}).Evaluate(-1), 4);
}

TEST(CatmullRom, PassesThroughItsPoints) {
    const std::vector<Vec3> points{{0, 0, 0}, {3, 4, 0}, {10, 2, 0}, {12, -5, 0}};
    for (int perSegment : {1, 3, CatmullRom::DefaultSamplesPerSegment}) {
        const auto samples = CatmullRom::Sample(points, perSegment);
        // Neighbouring segments share an end point: 4 points at 3 per segment give 3 · 3 + 1 = 10
        // samples, with point i at index 3 · i.
        ASSERT_EQ(samples.size(), (points.size() - 1) * static_cast<size_t>(perSegment) + 1) << perSegment;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vec3 s = samples[i * static_cast<size_t>(perSegment)];
            EXPECT_NEAR(Vec3::Distance(s, points[i]), 0, 1e-5f) << "point " << i << ", " << perSegment << " per segment";
        }
    }
}

TEST(CatmullRom, IsSmoothBetweenPointsAndWalksByLength) {
    // Collinear, evenly spaced points give a straight, evenly sampled path.
    const CatmullRom line({{0, 0, 0}, {10, 0, 0}});
    ASSERT_EQ(line.Samples().size(), 11u);
    EXPECT_NEAR(line.Samples()[3].x, 3, 1e-5f);
    EXPECT_NEAR(line.Length(), 10, 1e-4f);
    EXPECT_NEAR(line.PointAt(0.25f).x, 2.5f, 1e-4f);
    EXPECT_EQ(line.PointAt(-1), (Vec3{0, 0, 0}));
    EXPECT_EQ(line.PointAt(2), (Vec3{10, 0, 0}));

    // Through a bend the middle of a segment leaves the straight chord.
    const CatmullRom bend({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}});
    // Sample 5 of 10 is halfway along the first segment, where the chord has y = 2.5.
    const Vec3 mid = bend.Samples()[5];
    EXPECT_GT(mid.y, 2.5f);
    EXPECT_LT(mid.y, 5.0f);

    EXPECT_TRUE(CatmullRom::Sample({}, 10).empty());
    EXPECT_EQ(CatmullRom({{1, 2, 3}}).PointAt(0.5f), (Vec3{1, 2, 3}));
    EXPECT_EQ(CatmullRom({}).PointAt(0.5f), Vec3{});
}
