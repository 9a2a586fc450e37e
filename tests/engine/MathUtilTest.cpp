/*
 * Checks the engine's scalar, angle, damping and vector helpers and its string hash against values
 * worked out by hand. Most tests fill a table of results and expectations and walk it once, with
 * the input or a label printed on failure. The damping tests instead feed each result and the
 * velocity back in as the next input, and check rules that must hold at every step as well as
 * where the value ends up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/MathUtil.h"
#include "engine/StableHash.h"

using namespace engine;

namespace {
// One frame at 60 frames per second, the usual step in the damping tests.
constexpr float Dt = 1.0f / 60.0f;
}

// A tie goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The value 0.49999997f is the
// largest float below 0.5: adding 0.5 and truncating would round the sum up to 1.0 and return 1
// instead of 0.
TEST(MathUtil, RoundToIntTakesHalvesToEven) {
    struct Case { float value; int32_t rounded; };
    const Case cases[] = {
        {0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {3.5f, 4},    {-0.5f, 0}, {-1.5f, -2},
        {-2.5f, -2}, {0.49999997f, 0}, {2.5000002f, 3}, {-0.51f, -1}, {7.0f, 7},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.value), c.rounded) << c.value;
}

// Casting a float outside the int32_t range is undefined in C++, so the helpers must clamp first.
// 1e10 is above 2147483647 and gives the maximum, infinities clamp the same way, and NaN, which
// has no nearest end, gives 0.
TEST(MathUtil, FloatToIntConversionsSaturateInsteadOfOverflowing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(RoundToInt(nan), 0);
    EXPECT_EQ(RoundToInt(1e10f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(FloorToInt(-1e10f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(CeilToInt(Infinity), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(CeilToInt(-0.5f), 0);
    EXPECT_EQ(CeilToInt(1.0001f), 2);
}

// Wrapping cases by number: PingPong(5, 2) has a period of 4, so 5 becomes 1 on the second rise.
// DeltaAngle(10, 350) is 340, which wraps to -20, and a half turn comes out as +180 even when
// asked for as -180.
TEST(MathUtil, ScalarHelpers) {
    struct Case { const char* what; float got; float expected; };
    const Case cases[] = {
        {"Clamp below", Clamp(-1.0f, 0.0f, 2.0f), 0.0f},
        {"Clamp01 above", Clamp01(1.5f), 1.0f},
        {"Lerp clamps t", Lerp(0.0f, 10.0f, 1.5f), 10.0f},
        {"LerpUnclamped extrapolates", LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f},
        {"InverseLerp", InverseLerp(2.0f, 4.0f, 3.0f), 0.5f},
        {"InverseLerp equal ends", InverseLerp(2.0f, 2.0f, 3.0f), 0.0f},
        {"MoveTowards stops at target", MoveTowards(9.5f, 10.0f, 1.0f), 10.0f},
        {"MoveTowards down", MoveTowards(5.0f, 0.0f, 1.0f), 4.0f},
        {"Repeat negative", Repeat(-1.0f, 3.0f), 2.0f},
        {"Repeat over", Repeat(7.0f, 3.0f), 1.0f},
        {"PingPong rising", PingPong(1.5f, 2.0f), 1.5f},
        {"PingPong falling", PingPong(3.0f, 2.0f), 1.0f},
        {"PingPong second lap", PingPong(5.0f, 2.0f), 1.0f},
        {"DeltaAngle across 0", DeltaAngle(10.0f, 350.0f), -20.0f},
        {"DeltaAngle back across 0", DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle half turn", DeltaAngle(0.0f, -180.0f), 180.0f},
        {"DeltaAngle many turns", DeltaAngle(0.0f, 725.0f), 5.0f},
        {"MoveTowardsAngle short way", MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
        {"MoveTowardsAngle reaches", MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f},
        {"Atan2Deg up", Atan2Deg(1.0f, 0.0f), 90.0f},
        {"Atan2Deg left", Atan2Deg(0.0f, -1.0f), 180.0f},
        {"Atan2Deg down", Atan2Deg(-1.0f, 0.0f), -90.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-5f) << c.what;
}

// The tolerance grows with the operands: a gap of 0.5 passes at a million, while 0.00001 fails at
// one. Near zero there is little to scale by, so 0 and 1e-6 count as different.
TEST(MathUtil, ApproximatelyIsRelative) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Approximately(0.0f, 1e-6f));
}

TEST(MathUtil, SmoothDampConvergesWithoutOvershoot) {
    struct Case { float from, to, smoothTime, maxSpeed, dt; };
    const Case cases[] = {
        {0, 10, 0.3f, Infinity, Dt},
        {10, -5, 0.3f, Infinity, Dt},
        {0, 10, 0.05f, Infinity, 0.5f},  // a long step after a hitch
        {0, 10, 0.3f, 2.0f, Dt},         // speed-limited
    };
    for (const auto& c : cases) {
        float value = c.from;
        float velocity = 0;
        // Multiplying by the sign lets the same two inequalities check rising and falling cases.
        const float direction = c.to > c.from ? 1.0f : -1.0f;
        // The speed-limited case needs the many steps: 2 units per second is 1/30 per step, so 10
        // units take at least 300.
        for (int i = 0; i < 2000; ++i) {
            float next = SmoothDamp(value, c.to, velocity, c.smoothTime, c.maxSpeed, c.dt);
            ASSERT_GE((next - value) * direction, -1e-6f) << "moved away at step " << i;
            // There is no tolerance here: landing past the target by even a rounding error fails.
            ASSERT_LE((next - c.to) * direction, 0.0f) << "overshot at step " << i;
            if (c.maxSpeed < Infinity) {
                ASSERT_LE(std::fabs(next - value), c.maxSpeed * c.dt * 1.001f) << i;
            }
            value = next;
        }
        EXPECT_NEAR(value, c.to, 1e-3f) << c.from << " -> " << c.to;
    }
}

// With dt at zero, a velocity computed as distance over time would divide by zero, and at the
// target it would be 0 / 0, a NaN that poisons every later call.
TEST(MathUtil, SmoothDampKeepsStateOnZeroStep) {
    float velocity = 3.0f;
    EXPECT_EQ(SmoothDamp(2.0f, 5.0f, velocity, 0.3f, Infinity, 0.0f), 2.0f);
    EXPECT_EQ(velocity, 3.0f);
    velocity = 0;
    EXPECT_EQ(SmoothDamp(5.0f, 5.0f, velocity, 0.3f, Infinity, 0.0f), 5.0f);
    EXPECT_FALSE(std::isnan(velocity));
}

TEST(MathUtil, SmoothDampVectorApproachesAlongTheLine) {
    const Vec3 goal{3, 0, -4};
    Vec3 value{};
    Vec3 velocity{};
    float previous = Vec3::Distance(value, goal);
    for (int i = 0; i < 600; ++i) {
        value = SmoothDamp(value, goal, velocity, 0.2f, Infinity, Dt);
        float distance = Vec3::Distance(value, goal);
        ASSERT_LE(distance, previous + 1e-6f) << i;
        // The path starts at the origin, so this dot product turns positive once the value crosses
        // the plane through the goal at right angles to the path.
        ASSERT_LE(Vec3::Dot(goal, value - goal), 1e-5f) << "passed the goal at step " << i;
        previous = distance;
    }
    EXPECT_LT(previous, 1e-3f);
}

// The sign follows the axis: forward to right about up is +90, and swapping the directions or
// flipping the axis negates it. A zero vector has no direction and gives 0, not NaN.
TEST(MathUtil, AnglesBetweenDirections) {
    const Vec3 up = Vec3::Up(), fwd = Vec3::Forward(), right = Vec3::Right();
    struct Case { const char* what; float got; float expected; };
    const Case cases[] = {
        {"unsigned right angle", Angle(fwd, right), 90},
        {"opposite", Angle(fwd, Vec3::Back()), 180},
        {"ignores length", Angle(fwd * 5.0f, Vec3{1, 0, 1}), 45},
        {"zero vector", Angle(Vec3{}, fwd), 0},
        {"forward to right about up", SignedAngle(fwd, right, up), 90},
        {"right to forward about up", SignedAngle(right, fwd, up), -90},
        {"flipped axis", SignedAngle(fwd, right, Vec3::Down()), -90},
        {"world left to forward", SignedAngle(Vec3::Left(), fwd, up), 90},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-3f) << c.what;
}

TEST(MathUtil, RotateTowardsTurnsByAtMostTheStep) {
    // Pi / 4 radians is 45 degrees, halfway from forward to right, where x and z are both
    // sqrt(0.5).
    const float quarter = Pi / 4;
    Vec3 half = RotateTowards(Vec3::Forward(), Vec3::Right(), quarter, 0);
    EXPECT_NEAR(half.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(half.z, std::sqrt(0.5f), 1e-5f);

    Vec3 reached = RotateTowards(Vec3::Forward(), Vec3::Right(), Pi, 0);
    EXPECT_NEAR(Vec3::Distance(reached, Vec3::Right()), 0, 1e-5f);

    // The last argument limits the change of length: from 1 towards 3 by at most 0.5 gives 1.5,
    // although the turn itself completes.
    Vec3 longer = RotateTowards(Vec3::Forward(), Vec3::Right() * 3.0f, Pi, 0.5f);
    EXPECT_NEAR(longer.Length(), 1.5f, 1e-5f);

    // Opposite directions still turn by the step and keep their length.
    Vec3 turned = RotateTowards(Vec3::Forward(), Vec3::Back(), quarter, 0);
    // Opposite vectors have a zero cross product and so no unique plane to turn in. Only the
    // length and the angle are pinned, not the side it turns to.
    EXPECT_NEAR(turned.Length(), 1, 1e-5f);
    EXPECT_NEAR(Angle(Vec3::Forward(), turned), 45, 1e-3f);
}

TEST(StableHash, IsFnv1a) {
    // Being in a static_assert, this also requires StableHash to work in a constant expression.
    static_assert(StableHash("") == 0x811C9DC5u);
    EXPECT_EQ(StableHash("a"), 0xE40C292Cu);
    EXPECT_EQ(StableHash("foobar"), 0xBF9CF968u);
    EXPECT_NE(StableHash("https://cdn/video1.mp4"), StableHash("https://cdn/video2.mp4"));
}
