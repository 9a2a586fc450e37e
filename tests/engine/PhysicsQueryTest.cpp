/*
 * Checks raycasts and the search for overlapping colliders. The ray tests place shapes at known
 * distances and compare the hit with geometry worked out by hand. The overlap tests collect pairs
 * through trigger callbacks during a step and compare them with a plain check of all pairs, so the
 * grid may change how pairs are found but not which ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/Scenes.h"

using namespace engine;

namespace {

constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// Makes a frame last one 0.02 s physics step. The overlap tests compare callbacks after each Step,
// so a frame holding two steps or none would upset the counts.
EngineConfig OneStepPerFrame() {
    EngineConfig c;
    c.frameMicros = 20000;
    return c;
}

// Takes full sizes, not half extents: a box 1 deep at z = 5 has its near face at 4.5. The default
// is a solid box on layer 0.
SceneObject& Box(Engine& e, const char* name, Vec3 at, Vec3 size, int layer = 0, bool trigger = false) {
    auto& o = e.GetScenes().Create(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(at);
    o.AddComponent<BoxCollider>(size).isTrigger = trigger;
    return o;
}

}  // namespace

TEST(PhysicsRaycast, ClosestHitOnTheMaskedLayers) {
    Engine e;
    const int building = e.GetLayers().NameToLayer("Building");
    const int ignore = e.GetLayers().NameToLayer("Ignore Raycast");
    // The boxes are not created in order of distance, and the nearest comes last, so returning the
    // first hit found would fail.
    Box(e, "trigger", {0, 0, 3}, {1, 1, 1}, 0, true);
    Box(e, "near", {0, 0, 5}, {1, 1, 1});
    Box(e, "far", {0, 0, 8}, {1, 1, 1}, building);
    Box(e, "hidden", {0, 0, 1.5f}, {1, 1, 1}, ignore);
    struct Case {
        const char* name;
        LayerMask mask;
        float maxDistance;
        bool triggers;
        const char* hit;  // null: nothing
        float distance;
    };
    // The distances are centre minus half a depth, for example 8 - 0.5 = 7.5 for the far box. The
    // limit is inclusive: 7.5 still hits that box and 7.0 does not. Each mask is a set of bits,
    // one per layer, so an empty mask sees nothing.
    const Case cases[] = {
        {"everything", Physics::AllLayers, kNoLimit, true, "hidden", 1.0f},
        {"default ray layers", Physics::DefaultRaycastLayers, kNoLimit, true, "trigger", 2.5f},
        {"without triggers", Physics::DefaultRaycastLayers, kNoLimit, false, "near", 4.5f},
        {"one layer", 1u << building, kNoLimit, true, "far", 7.5f},
        {"too short", 1u << building, 7.0f, true, nullptr, 0},
        {"just long enough", 1u << building, 7.5f, true, "far", 7.5f},
        {"no layers", 0, kNoLimit, true, nullptr, 0},
    };
    Ray ray{{0, 0, 0}, {0, 0, 1}};
    for (const auto& c : cases) {
        RaycastHit hit;
        bool found = e.GetPhysics().Raycast(ray, c.maxDistance, c.mask, hit, c.triggers);
        ASSERT_EQ(found, c.hit != nullptr) << c.name;
        // After a miss only the return value counts, so the fields of hit are left unread.
        if (!found) continue;
        EXPECT_EQ(hit.collider->Owner().name, c.hit) << c.name;
        EXPECT_EQ(hit.transform, &hit.collider->GetTransform()) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f) << c.name;
        EXPECT_NEAR(hit.point.z, c.distance, 1e-5f) << c.name;
        // The normal faces back against the ray.
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f) << c.name;
    }
}

TEST(PhysicsRaycast, SolidsOfEachShape) {
    Engine e;
    auto& turned = Box(e, "turned", {10, 0, 0}, {2, 2, 2});
    // Turned by 45 degrees, the box points an edge at the origin, sqrt(2) before its centre. At z
    // = 0.3 the slanted face lies 0.3 further back, which gives 10 - sqrt(2) + 0.3.
    turned.GetTransform().SetRotation(Quat::Euler(0, 45, 0));
    auto& ball = e.GetScenes().Create("ball");
    ball.GetTransform().SetPosition({0, 10, 0});
    ball.AddComponent<CircleCollider>(1.0f);
    auto& pillar = e.GetScenes().Create("pillar");
    pillar.GetTransform().SetPosition({0, 0, -10});
    // The height counts the caps as well: half of 4 is 2, less the radius 0.5 leaves 1.5. The top
    // is at y = 2, so a ray from y = 10 travels 8.
    pillar.AddComponent<CircleCollider>(0.5f).height = 4;  // straight part from y -1.5 to 1.5
    auto& scaled = e.GetScenes().Create("scaled");
    scaled.GetTransform().SetPosition({-10, 0, 0});
    scaled.GetTransform().SetLocalScale({2, 1, 3});
    scaled.AddComponent<CircleCollider>(0.5f);  // radius times the larger planar scale: 1.5

    struct Case {
        const char* name;
        Ray ray;
        const char* hit;
        float distance;
        Vec3 normal;
    };
    const float halfDiagonal = std::sqrt(2.0f);
    // The ray above the pillar's side passes 0.4 over the cap centre at y = 1.5. There the sphere
    // reaches sqrt(0.25 - 0.16) = 0.3 outwards, so the hit is at 9.7 with normal (0, 0.4 / 0.5,
    // 0.3 / 0.5). A ray that starts inside a shape does not hit that shape.
    const Case cases[] = {
        {"turned box, a slanted face", {{0, 0, 0.3f}, {1, 0, 0}}, "turned", 10 - halfDiagonal + 0.3f, {-0.7071f, 0, 0.7071f}},
        {"sphere from below", {{0, 0, 0}, {0, 1, 0}}, "ball", 9, {0, -1, 0}},
        {"capsule side", {{0, 1, 0}, {0, 0, -1}}, "pillar", 9.5f, {0, 0, 1}},
        {"capsule top cap", {{0, 10, -10}, {0, -1, 0}}, "pillar", 8, {0, 1, 0}},
        {"capsule above its side", {{0, 1.9f, 0}, {0, 0, -1}}, "pillar", 10 - std::sqrt(0.25f - 0.16f), {0, 0.8f, 0.6f}},
        {"scaled circle", {{0, 0, 0}, {-1, 0, 0}}, "scaled", 8.5f, {1, 0, 0}},
        {"starting inside", {{10, 0, 0}, {1, 0, 0}}, nullptr, 0, {}},
        {"pointing away", {{0, 0, 0}, {0, -1, 0}}, nullptr, 0, {}},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        bool found = e.GetPhysics().Raycast(c.ray, kNoLimit, Physics::AllLayers, hit);
        ASSERT_EQ(found, c.hit != nullptr) << c.name;
        if (!found) continue;
        EXPECT_EQ(hit.collider->Owner().name, c.hit) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f) << c.name;
    }
}

TEST(PhysicsRaycast, SeesTransformsAsTheyAreNowAndOnlyCollidersTakingPart) {
    Engine e;
    auto& target = Box(e, "target", {0, 0, 5}, {1, 1, 1});
    // Lets physics take in the box at z = 5 first. The move below is not followed by a step, so a
    // ray that used remembered shapes would report 4.5 instead of 8.5.
    e.Step();
    Ray ray{{0, 0, 0}, {0, 0, 2}};  // not unit length: normalised
    RaycastHit hit;
    target.GetTransform().SetPosition({0, 0, 9});
    ASSERT_TRUE(e.GetPhysics().Raycast(ray, kNoLimit, Physics::AllLayers, hit));
    // Measured in world units: counted in lengths of the given direction, which is 2 long, it
    // would be 4.25.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-5f);
    target.SetActive(false);
    EXPECT_FALSE(e.GetPhysics().Raycast(ray, kNoLimit, Physics::AllLayers, hit));
    EXPECT_FALSE(e.GetPhysics().Raycast({{0, 0, 0}, {0, 0, 0}}, kNoLimit, Physics::AllLayers, hit));
}

TEST(PhysicsBroadphase, FindsTheSameOverlapsAsCheckingEveryPair) {
    using Pairs = std::vector<std::pair<int, int>>;
    // Turns callbacks into index pairs. The smaller index goes first, so both sides of an overlap
    // add the same entry and each overlap appears twice.
    struct Probe : Component {
        ENGINE_COMPONENT(Probe)
        Pairs* pairs = nullptr;
        int index = 0;
        void OnTriggerEnter(Collider& other) override {
            int o = other.Owner().GetComponent<Probe>()->index;
            pairs->push_back({std::min(index, o), std::max(index, o)});
        }
    };
    // The cells go from a fraction of a collider to nearly the whole 60-unit area. The result must
    // not depend on the choice.
    for (float cell : {0.3f, 4.0f, 50.0f}) {
        Engine e{OneStepPerFrame()};
        e.GetPhysics().SetCellSize(cell);
        Random& random = e.GetRandom();
        Pairs found;
        std::vector<Collider*> colliders;
        const int count = 300;
        for (int i = 0; i < count; ++i) {
            auto& o = e.GetScenes().Create("c" + std::to_string(i));
            o.GetTransform().SetPosition({random.Range(-30.0f, 30.0f), random.Range(-3.0f, 3.0f), random.Range(-30.0f, 30.0f)});
            o.GetTransform().SetRotation(Quat::Euler(0, random.Range(0.0f, 360.0f), 0));
            float size = i % 50 == 0 ? 40.0f : random.Range(0.2f, 3.0f);  // a few span many cells
            Collider* c;
            if (i % 2) c = &o.AddComponent<CircleCollider>(size * 0.5f);
            else c = &o.AddComponent<BoxCollider>(Vec3{size, 1, random.Range(0.2f, 3.0f)});
            // Triggers report overlaps without pushing anything, so shapes stay where they were
            // placed and can be checked after the step.
            c->isTrigger = true;
            // Every third collider gets a body, kinematic so that it does not fall. The rest are
            // statics.
            if (i % 3 == 0) o.AddComponent<Rigidbody>().isKinematic = true;
            auto& p = o.AddComponent<Probe>();
            p.pairs = &found;
            p.index = i;
            colliders.push_back(c);
        }
        e.Step();
        Pairs expected;  // each pair once from each side
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j) {
                // Two statics are never reported to each other: at least one of the pair needs a
                // body.
                if (!colliders[i]->AttachedRigidbody() && !colliders[j]->AttachedRigidbody()) continue;
                Vec2 n;
                // A negative separation means overlap. The normal is a required output that is not
                // used here.
                if (FootprintSeparation(colliders[i]->ComputeWorldShape(), colliders[j]->ComputeWorldShape(), n) < 0)
                    expected.insert(expected.end(), 2, {i, j});
            }
        // Callbacks may arrive in any order, so they are sorted. The expected list is already
        // ascending because of how the loops run.
        std::sort(found.begin(), found.end());
        // Guards against an empty success: two empty lists would also be equal.
        EXPECT_GT(expected.size(), 100u);
        EXPECT_EQ(found, expected) << "cell size " << cell;
    }
}

// Physics looks only at colliders that were told of a change, and keeps statics that move in a
// grid of their own until they keep still: at every step the overlaps must still be all there are.
TEST(PhysicsBroadphase, KeepsFindingEveryOverlapWhileThingsMoveResizeAndSettle) {
    using Pairs = std::vector<std::pair<int, int>>;
    struct Probe : Component {
        ENGINE_COMPONENT(Probe)
        Pairs* pairs = nullptr;
        int index = 0;
        // Shared by enter and stay, so a step reports all the overlaps that exist at that moment
        // and not just the new ones.
        void Hear(Collider& other) {
            int o = other.Owner().GetComponent<Probe>()->index;
            pairs->push_back({std::min(index, o), std::max(index, o)});
        }
        void OnTriggerEnter(Collider& other) override { Hear(other); }
        void OnTriggerStay(Collider& other) override { Hear(other); }
    };
    Engine e{OneStepPerFrame()};
    Random& random = e.GetRandom();
    Pairs found;
    std::vector<Collider*> colliders;
    auto& panel = e.GetScenes().Create("panel");  // statics that turn for a while, then keep still
    auto& carrier = e.GetScenes().Create("carrier");
    carrier.AddComponent<Rigidbody>().isKinematic = true;
    for (int i = 0; i < 160; ++i) {
        // Multiples of 4 go under the panel, remaining multiples of 9 under the carrier, and the
        // others have no parent. Index 36 is divisible by both and goes to the panel.
        SceneObject* parent = i % 4 == 0 ? &panel : i % 9 == 0 ? &carrier : nullptr;
        auto& o = e.GetScenes().Create("c" + std::to_string(i), parent);
        o.GetTransform().SetLocalPosition({random.Range(-12.0f, 12.0f), 0, random.Range(-12.0f, 12.0f)});
        Collider* c;
        if (i % 2) c = &o.AddComponent<CircleCollider>(random.Range(0.2f, 1.5f));
        else c = &o.AddComponent<BoxCollider>(Vec3{random.Range(0.2f, 3.0f), 1, random.Range(0.2f, 3.0f)});
        c->isTrigger = true;
        // Children of the carrier get no body of their own: they move with the carrier's and all
        // share it.
        if (i % 5 == 0 && !parent) o.AddComponent<Rigidbody>().isKinematic = true;
        auto& p = o.AddComponent<Probe>();
        p.pairs = &found;
        p.index = i;
        colliders.push_back(c);
    }
    int mismatches = 0;
    for (int step = 0; step < 140; ++step) {
        // Thirty steps of turning, then stillness for the last hundred, which covers statics that
        // start moving, keep moving and settle again.
        if (step >= 10 && step < 40) panel.GetTransform().Rotate(Vec3::Up(), 7);
        if (step % 3 == 0) carrier.GetTransform().SetPosition({std::sin(step * 0.2f) * 6, 0, 0});
        // Since 7 and 160 have no common factor, the 140 steps pick 140 different colliders.
        Collider& changed = *colliders[static_cast<size_t>(step * 7) % colliders.size()];
        // Sizes and radii are changed by plain assignment, with no further call to announce it
        // before the step.
        if (auto* box = dynamic_cast<BoxCollider*>(&changed)) box->size = Vec3{random.Range(0.2f, 4.0f), 1, 1};
        else static_cast<CircleCollider&>(changed).radius = random.Range(0.2f, 2.0f);
        if (step % 11 == 0) changed.center = Vec3{random.Range(-1.0f, 1.0f), 0, 0};
        // Flips the object on or off, so colliders both leave and rejoin the overlaps during the
        // run.
        if (step % 17 == 0) changed.Owner().SetActive(!changed.Owner().ActiveSelf());
        if (step % 13 == 0) colliders[static_cast<size_t>(step)]->GetTransform().SetPosition({random.Range(-12.0f, 12.0f), 0, 0});
        // Must be emptied before each step, or pairs from earlier steps would be compared too.
        found.clear();
        e.Step();
        // Shapes and bodies are fetched once per collider after the step, because the loop below
        // visits 12720 pairs.
        std::vector<ColliderShape> shapes;
        std::vector<Rigidbody*> bodies;
        for (Collider* c : colliders) {
            shapes.push_back(c->ComputeWorldShape());
            bodies.push_back(c->AttachedRigidbody());
        }
        Pairs expected;  // each pair once from each side
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                if (!colliders[i]->Owner().ActiveInHierarchy() || !colliders[j]->Owner().ActiveInHierarchy()) continue;
                // Skips pairs of two statics and pairs on the same body, such as two children of
                // the carrier, which do not report each other.
                if ((!bodies[i] && !bodies[j]) || bodies[i] == bodies[j]) continue;
                Vec2 n;
                if (FootprintSeparation(shapes[i], shapes[j], n) < 0)
                    expected.insert(expected.end(), 2, {static_cast<int>(i), static_cast<int>(j)});
            }
        std::sort(found.begin(), found.end());
        // Counts the steps that differ instead of stopping at the first, so one number shows how
        // widespread a failure is.
        if (found != expected) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

// 3e9 is beyond the int32_t range and NaN has no integer value at all, so a grid that turns
// coordinates into cell numbers has to cope with both.
TEST(PhysicsBroadphase, FarAndNonFiniteCoordinatesAreHarmless) {
    Engine e{OneStepPerFrame()};
    auto& far = Box(e, "far", {3e9f, 0, -3e9f}, {1, 1, 1}, 0, true);
    far.AddComponent<Rigidbody>().isKinematic = true;
    auto& lost = Box(e, "lost", {std::nanf(""), 0, 0}, {1, 1, 1}, 0, true);
    lost.AddComponent<Rigidbody>().isKinematic = true;
    Box(e, "origin", {0, 0, 0}, {1, 1, 1});
    struct Count : Component {
        ENGINE_COMPONENT(Count)
        int enters = 0;
        void OnTriggerEnter(Collider&) override { ++enters; }
    };
    // Listens on the box at NaN. It has a body and so could be paired with either of the other
    // two, yet it must not be reported as overlapping anything.
    auto& count = lost.AddComponent<Count>();
    e.RunFrames(3);
    EXPECT_EQ(count.enters, 0);
    RaycastHit hit;
    // The ordinary box must still be found while the other two are in the scene.
    EXPECT_TRUE(e.GetPhysics().Raycast({{0, 0, -5}, {0, 0, 1}}, kNoLimit, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->Owner().name, "origin");
}
