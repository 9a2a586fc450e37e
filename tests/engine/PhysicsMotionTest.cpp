/*
 * Builds small scenes, steps the engine and checks how bodies move, stop at walls, fall, take
 * forces and report collisions. Each case gets an Engine of its own, so nothing carries over
 * between cases. One frame is set to one 0.02 s physics step, which lets frame counts be read as
 * simulated time. Walker asks for movement from inside the step and Hits stores the collisions it
 * is told about, while the tests read transforms and velocities between steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/Scenes.h"

using namespace engine;

namespace {

// 20000 microseconds is 0.02 s, so RunFrames(100) simulates two seconds. A different frame time
// would break the expected positions below, which are worked out from step counts.
EngineConfig OneStepPerFrame() {
    EngineConfig c;
    c.frameMicros = 20000;
    return c;
}

// Walks like a character: each step asks its body to move from where the transform is now.
struct Walker : Component {
    ENGINE_COMPONENT(Walker)
    Vec3 velocity;
    // The request starts from the corrected position, so distance lost against a wall is not made
    // up later. At speed 5 each step asks for 5 * 0.02 = 0.1 units.
    void OnPhysicsStep() override {
        GetComponent<Rigidbody>()->MovePosition(GetTransform().Position() + velocity * static_cast<float>(Time::DeltaTime()));
    }
};

struct Hits : Component {
    ENGINE_COMPONENT(Hits)
    std::vector<Collision> seen;
    // Keeps a copy of each collision, in order of arrival, so that tests can count and inspect
    // them after the step has ended.
    void OnCollisionEnter(const Collision& c) override { seen.push_back(c); }
};

// A non-kinematic circle that walks at a constant velocity. Gravity is off so that height stays as
// placed and only walking and contacts move it. The object belongs to the engine's scenes, so the
// returned reference must not outlive the engine.
SceneObject& Character(Engine& e, Vec3 at, Vec3 velocity, float radius = 0.5f) {
    auto& o = e.GetScenes().Create("character");
    o.GetTransform().SetPosition(at);
    o.AddComponent<CircleCollider>(radius);
    auto& body = o.AddComponent<Rigidbody>();
    body.useGravity = false;
    o.AddComponent<Walker>().velocity = velocity;
    return o;
}

// A row of 4x4x4 wall boxes on layer "Collider", x from -10 to 10, z from 2 to 6.
std::vector<SceneObject*> WallRow(Engine& e) {
    std::vector<SceneObject*> walls;
    // Centres at -8, -4, 0, 4 and 8 make neighbours share faces, with seams at x = -6, -2, 2 and
    // 6. The sliding cases run across these seams.
    for (int i = -2; i <= 2; ++i) {
        auto& w = e.GetScenes().Create("wall");
        w.SetLayer(e.GetLayers().NameToLayer("Collider"));
        // At y = 0 a box 4 high reaches from -2 to 2, so it stands at the height of a character
        // placed at y = 0.
        w.GetTransform().SetPosition({4.0f * static_cast<float>(i), 0, 4});
        w.AddComponent<BoxCollider>(Vec3{4, 4, 4});
        walls.push_back(&w);
    }
    return walls;
}

}  // namespace

TEST(PhysicsBodies, MovesTakeEffectAtTheStep) {
    // Asks for a move and a turn, then reads the transform straight away, still inside the
    // callback. The values it keeps show whether the request was applied at once or held back.
    struct Mover : Component {
        ENGINE_COMPONENT(Mover)
        Vec3 seenAfterAsking;
        Quat turnSeenAfterAsking;
        bool asked = false;
        void OnPhysicsStep() override {
            // Asks only once, so the recorded values are from before any move has been applied.
            if (asked) return;
            asked = true;
            auto* body = GetComponent<Rigidbody>();
            body->MovePosition({3, 0, 4});
            body->MoveRotation(Quat::Euler(0, 90, 0));
            seenAfterAsking = GetTransform().Position();
            turnSeenAfterAsking = GetTransform().Rotation();
        }
    };
    // Kinematic and ordinary bodies must defer the move alike and both arrive in full by the end
    // of the step.
    for (bool kinematic : {true, false}) {
        Engine e{OneStepPerFrame()};
        auto& o = e.GetScenes().Create("body");
        auto& body = o.AddComponent<Rigidbody>();
        body.isKinematic = kinematic;
        body.useGravity = false;
        auto& m = o.AddComponent<Mover>();
        e.Step();
        EXPECT_EQ(m.seenAfterAsking, Vec3{}) << kinematic;
        EXPECT_EQ(m.turnSeenAfterAsking, Quat::Identity()) << kinematic;
        EXPECT_EQ(o.GetTransform().Position(), (Vec3{3, 0, 4})) << kinematic;
        // Rotations are compared by the angle between them, since rounding can leave quaternion
        // components slightly apart.
        EXPECT_LT(Quat::Angle(o.GetTransform().Rotation(), Quat::Euler(0, 90, 0)), 0.01f) << kinematic;
    }
}

TEST(PhysicsBodies, WallsStopCharactersAndTheySlideAlong) {
    struct Case {
        const char* name;
        Vec3 start;
        Vec3 velocity;
        Vec3 end;  // after two seconds
    };
    // Splits a speed of 5 evenly over x and z, about 3.54 each. In two seconds the diagonal walker
    // covers 2 * d, about 7.07 units in x, going from -6 to 1.07.
    const float d = 5.0f / std::sqrt(2.0f);
    // A wall stops the centre one radius from its face: 2 - 0.5 = 1.5 from the front and 6 + 0.5 =
    // 6.5 from behind. In the sliding cases the full x distance is expected, so catching on a seam
    // between two boxes would show up as a short x.
    const Case cases[] = {
        {"head on", {0, 0, 0}, {0, 0, 5}, {0, 0, 1.5f}},
        {"head on at a seam", {2, 0, 0}, {0, 0, 5}, {2, 0, 1.5f}},
        {"diagonal slides across seams", {-6, 0, 0}, {d, 0, d}, {-6 + 2 * d, 0, 1.5f}},
        {"pressing along the face", {-8, 0, 1.5f}, {5, 0, 1}, {2, 0, 1.5f}},
        {"from behind", {0, 0, 8}, {0, 0, -5}, {0, 0, 6.5f}},
    };
    for (const auto& c : cases) {
        Engine e{OneStepPerFrame()};
        WallRow(e);
        auto& ch = Character(e, c.start, c.velocity);
        e.RunFrames(100);
        Vec3 p = ch.GetTransform().Position();
        EXPECT_NEAR(p.x, c.end.x, 1e-3f) << c.name;
        EXPECT_NEAR(p.y, c.end.y, 1e-3f) << c.name;
        EXPECT_NEAR(p.z, c.end.z, 1e-3f) << c.name;
    }
}

TEST(PhysicsBodies, OnlySolidInteractingCollidersAtTheSameHeightBlock) {
    using Walls = std::vector<SceneObject*>;
    struct Case {
        const char* name;
        // Runs after the walls and the character exist but before the first step, so each change
        // holds from the start.
        std::function<void(Engine&, Walls&, SceneObject&)> setUp;
        bool blocked;
    };
    const Case cases[] = {
        {"solid wall", [](Engine&, Walls&, SceneObject&) {}, true},
        {"kinematic character", [](Engine&, Walls&, SceneObject& ch) { ch.GetComponent<Rigidbody>()->isKinematic = true; },
         false},
        {"trigger walls",
         [](Engine&, Walls& walls, SceneObject&) {
             for (auto* w : walls) w->GetComponent<Collider>()->isTrigger = true;
         },
         false},
        {"layers do not interact",
         [](Engine& e, Walls&, SceneObject& ch) {
             ch.SetLayer(e.GetLayers().NameToLayer("Player"));
             e.GetLayers().SetInteract(e.GetLayers().NameToLayer("Player"), e.GetLayers().NameToLayer("Collider"), false);
         },
         false},
        {"walls raised above the character",
         [](Engine&, Walls& walls, SceneObject&) {
             // Lifts the walls to y from 8 to 12. Seen from above they still cover the character's
             // path, so passing depends on heights being compared too.
             for (auto* w : walls) w->GetTransform().Translate({0, 10, 0});
         },
         false},
        {"walls disabled",
         [](Engine&, Walls& walls, SceneObject&) {
             for (auto* w : walls) w->GetComponent<Collider>()->SetEnabled(false);
         },
         false},
    };
    for (const auto& c : cases) {
        Engine e{OneStepPerFrame()};
        auto walls = WallRow(e);
        auto& ch = Character(e, {0, 0, 0}, {0, 0, 5});
        c.setUp(e, walls, ch);
        e.RunFrames(100);
        float z = ch.GetTransform().Position().z;
        // Blocked means resting at 2 - 0.5 = 1.5. Free means the full 5 * 2 = 10 units, out beyond
        // the back face at z = 6, so a character that was merely slowed down fails as well.
        if (c.blocked) EXPECT_NEAR(z, 1.5f, 1e-3f) << c.name;
        else EXPECT_NEAR(z, 10.0f, 1e-3f) << c.name;
    }
}

// Both walkers have zero velocity and ask to stay where they are, so any movement comes from
// separating the overlap.
TEST(PhysicsBodies, TwoCharactersShareThePushByMass) {
    Engine e{OneStepPerFrame()};
    auto& light = Character(e, {0, 0, 0}, {});
    auto& heavy = Character(e, {0.8f, 0, 0}, {});
    heavy.GetComponent<Rigidbody>()->mass = 3;
    e.Step();
    // 0.2 of overlap: the light one takes three quarters of it.
    EXPECT_NEAR(light.GetTransform().Position().x, -0.15f, 1e-4f);
    // The heavy one takes the other quarter, 0.05. The centres end 1.0 apart, the sum of the two
    // radii, so one step clears the overlap.
    EXPECT_NEAR(heavy.GetTransform().Position().x, 0.85f, 1e-4f);
}

TEST(PhysicsBodies, PiecesFallAndComeToRest) {
    Engine e{OneStepPerFrame()};
    // Makes a half-unit cube and returns its body. Its centre rests 0.25 above whatever it lands
    // on.
    auto piece = [&](Vec3 at) -> Rigidbody& {
        auto& o = e.GetScenes().Create("piece");
        o.GetTransform().SetPosition(at);
        o.AddComponent<BoxCollider>(Vec3{0.5f, 0.5f, 0.5f});
        return o.AddComponent<Rigidbody>();
    };
    auto& table = e.GetScenes().Create("table");
    // Centred at 0.5 and 1 high, so the top is at y = 1 and a piece on it rests at 1.25. It has no
    // body and stays put.
    table.GetTransform().SetPosition({10, 0.5f, 0});
    table.AddComponent<BoxCollider>(Vec3{2, 1, 2});

    Rigidbody& falling = piece({0, 5, 0});
    Rigidbody& onTable = piece({10, 3, 0});
    Rigidbody& held = piece({20, 5, 0});
    held.isKinematic = true;
    Rigidbody& floating = piece({30, 5, 0});
    floating.useGravity = false;
    auto& ghost = e.GetScenes().Create("ghost");  // no solid collider: its origin rests on the ground
    ghost.GetTransform().SetPosition({40, 5, 0});
    ghost.AddComponent<CircleCollider>(0.5f).isTrigger = true;
    ghost.AddComponent<Rigidbody>();

    e.RunFrames(10);
    // Velocity first, then position: after n steps y = y0 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(falling.GetTransform().Position().y, 5 - 9.81f * 0.0004f * 55, 1e-4f);
    EXPECT_NEAR(falling.velocity.y, -9.81f * 0.2f, 1e-4f);
    // Falling from 5 to 0.25 takes just under one second, about 50 steps, so 160 in all leave
    // plenty of time to settle.
    e.RunFrames(150);
    // No floor object is created in this scene: pieces stop at the plane y = 0 by themselves.
    EXPECT_NEAR(falling.GetTransform().Position().y, 0.25f, 1e-4f);  // resting on the ground
    // Compared exactly: at rest the velocity must be zero, not gravity building up step by step
    // against the ground.
    EXPECT_EQ(falling.velocity, Vec3{});
    EXPECT_NEAR(onTable.GetTransform().Position().y, 1.25f, 1e-3f);  // on top of the table
    EXPECT_NEAR(onTable.GetTransform().Position().x, 10.0f, 1e-6f);
    EXPECT_EQ(held.GetTransform().Position().y, 5.0f);
    EXPECT_EQ(floating.GetTransform().Position().y, 5.0f);
    EXPECT_NEAR(ghost.GetTransform().Position().y, 0.0f, 1e-6f);
}

TEST(PhysicsBodies, ForceModesChangeVelocityAtTheNextStep) {
    struct Case {
        ForceMode mode;
        float dv;  // of a force 10 on a mass of 2 over a 0.02 s step
    };
    // Force is 10 / 2 * 0.02 = 0.1 and Acceleration leaves out the mass, 10 * 0.02 = 0.2. Impulse
    // leaves out the time, 10 / 2 = 5, and VelocityChange leaves out both.
    const Case cases[] = {
        {ForceMode::Force, 0.1f},
        {ForceMode::Acceleration, 0.2f},
        {ForceMode::Impulse, 5.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const auto& c : cases) {
        Engine e{OneStepPerFrame()};
        auto& body = e.GetScenes().Create("piece").AddComponent<Rigidbody>();
        body.useGravity = false;
        body.mass = 2;
        body.AddForce({0, 10, 0}, c.mode);
        // AddForce only queues the change, so the velocity stays zero until the step.
        EXPECT_EQ(body.velocity, Vec3{});
        e.Step();
        EXPECT_NEAR(body.velocity.y, c.dv, 1e-5f) << static_cast<int>(c.mode);
        // The position already uses the new velocity within the same step.
        EXPECT_NEAR(body.GetTransform().Position().y, c.dv * 0.02f, 1e-6f);
        e.Step();
        // With gravity off, an unchanged velocity shows that the queued force was used up by the
        // first step.
        EXPECT_NEAR(body.velocity.y, c.dv, 1e-5f) << "applied once";
    }
}

TEST(PhysicsBodies, KnockedLoosePieceFliesUpWhileAKinematicOneDropsTheForce) {
    Engine e{OneStepPerFrame()};
    auto& o = e.GetScenes().Create("piece");
    o.GetTransform().SetPosition({0, 5, 0});
    o.AddComponent<BoxCollider>(Vec3{0.5f, 0.5f, 0.5f});
    auto& body = o.AddComponent<Rigidbody>();
    body.isKinematic = true;
    // Pushed while kinematic: the step must discard this force, not save it for when the body is
    // released.
    body.AddForce({0, 100, 0}, ForceMode::Impulse);
    e.Step();
    EXPECT_EQ(o.GetTransform().Position(), (Vec3{0, 5, 0}));
    body.isKinematic = false;
    e.Step();
    EXPECT_EQ(body.velocity, (Vec3{0, -9.81f * 0.02f, 0}));  // only gravity: the old force was dropped
    body.AddForce({0, 100, 0}, ForceMode::Impulse);
    e.Step();
    // An impulse of 100 on the default mass of 1 gives a speed of 100, or 2 units in one step.
    // Less a little gravity, the piece ends near 6.99.
    EXPECT_GT(o.GetTransform().Position().y, 6.0f);
}

TEST(PhysicsCollisions, EnterOnceWhenSolidsStartTouching) {
    // A knife (non-kinematic, no gravity) pushed by transform writes into a kinematic piece.
    Engine e{OneStepPerFrame()};
    auto& piece = e.GetScenes().Create("piece");
    piece.tag = "Soap";
    // The near face is at z = 2 - 0.5 = 1.5. The knife is 1 long, so it touches once its centre
    // reaches z = 1.
    piece.GetTransform().SetPosition({0, 0, 2});
    piece.AddComponent<BoxCollider>(Vec3{1, 1, 1});
    piece.AddComponent<Rigidbody>().isKinematic = true;
    auto& pieceHits = piece.AddComponent<Hits>();
    auto& knife = e.GetScenes().Create("knife");
    knife.AddComponent<BoxCollider>(Vec3{0.2f, 0.2f, 1});
    knife.AddComponent<Rigidbody>().useGravity = false;
    auto& knifeHits = knife.AddComponent<Hits>();

    for (int i = 0; i < 20; ++i) {
        // Writes the transform directly instead of asking the body. Twenty moves of 0.1 would
        // carry the knife to z = 2, the middle of the piece, if nothing held it back.
        knife.GetTransform().Translate({0, 0, 0.1f});
        e.Step();
    }
    // The knife keeps pressing for about ten more steps after first contact, yet each side hears
    // of it once.
    ASSERT_EQ(knifeHits.seen.size(), 1u);
    ASSERT_EQ(pieceHits.seen.size(), 1u);
    const Collision& k = knifeHits.seen[0];
    // Each side is told about the other: the knife gets the piece's collider and body, the piece
    // gets the knife's collider.
    EXPECT_EQ(k.collider, piece.GetComponent<Collider>());
    EXPECT_EQ(k.rigidbody, piece.GetComponent<Rigidbody>());
    EXPECT_TRUE(k.collider->Owner().CompareTag("Soap"));
    // The normal points from the other object towards the receiver, here back along -z.
    EXPECT_NEAR(k.normal.z, -1.0f, 1e-5f);
    EXPECT_NEAR(k.point.z, 1.5f, 0.06f);
    // Nothing sets a velocity on the knife, so this speed has to come from how far its transform
    // moved. The sign depends on the receiver: +5 for the knife and -5 for the piece.
    EXPECT_NEAR(k.relativeVelocity.z, 5.0f, 1e-3f);  // 0.1 per 0.02 s step
    EXPECT_EQ(pieceHits.seen[0].collider, knife.GetComponent<Collider>());
    EXPECT_NEAR(pieceHits.seen[0].relativeVelocity.z, -5.0f, 1e-3f);
    // The kinematic piece held the knife at its face.
    EXPECT_NEAR(knife.GetTransform().Position().z, 1.0f, 1e-3f);

    // Apart, then touching again: a new enter.
    knife.GetTransform().SetPosition({0, 0, -2});
    // This step lets the engine notice the separation. Without it the contact would seem never to
    // have ended, and no second enter would come.
    e.Step();
    // The knife's end at 1 + 0.5 = 1.5 just meets the face of the piece, which already counts as
    // touching.
    knife.GetTransform().SetPosition({0, 0, 1});
    e.Step();
    EXPECT_EQ(knifeHits.seen.size(), 2u);
}

// Each case removes one condition for a collision, then moves the knife into the piece and expects
// silence.
TEST(PhysicsCollisions, NeedANonKinematicBodyAndSolidColliders) {
    struct Case {
        const char* name;
        bool knifeKinematic;
        bool pieceTrigger;
        bool knifeHasBody;
    };
    const Case cases[] = {
        {"both kinematic", true, false, true},
        {"piece is a trigger", false, true, true},
        {"knife has no body", false, false, false},
    };
    for (const auto& c : cases) {
        Engine e{OneStepPerFrame()};
        auto& piece = e.GetScenes().Create("piece");
        piece.AddComponent<BoxCollider>(Vec3{1, 1, 1}).isTrigger = c.pieceTrigger;
        piece.AddComponent<Rigidbody>().isKinematic = true;
        auto& hits = piece.AddComponent<Hits>();
        auto& knife = e.GetScenes().Create("knife");
        knife.GetTransform().SetPosition({0, 0, 3});
        knife.AddComponent<BoxCollider>(Vec3{0.2f, 0.2f, 1});
        // Without a body on the knife the only body left is the piece's, which is kinematic, so
        // nothing in the pair can be pushed.
        if (c.knifeHasBody) knife.AddComponent<Rigidbody>().isKinematic = c.knifeKinematic;
        // One step apart first, so the overlap begins while the engine is running and an enter
        // would be due if the pair qualified.
        e.Step();
        knife.GetTransform().SetPosition({0, 0, 0.5f});
        e.RunFrames(3);
        EXPECT_TRUE(hits.seen.empty()) << c.name;
    }
}
