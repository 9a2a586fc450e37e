// One engine frame with many running components and a crowd of moving trigger colliders.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/Scenes.h"

using namespace engine;

namespace {

// Times single calls of Engine::Step over scenes of different make-up. Populate fills a fresh
// engine with component-only objects, circling trigger bodies and still trigger boxes; RunFrames
// then steps it ten times before the timed loop, so first-frame work stays out of the figures. The
// world-like benchmark builds its own scene but keeps the same order: build, warm up, measure,
// read the counters. Orbit and Walker move their bodies from the physics callback, so that work
// falls inside the measured step.
struct Idle : Component {
    ENGINE_COMPONENT(Idle)
    int frames = 0;
    void OnFrame() override { ++frames; }
};

// A kinematic body circling its centre, moved by MovePosition every step.
struct Orbit : Component {
    ENGINE_COMPONENT(Orbit)
    Vec3 centre;
    float radius = 1;
    float speed = 1;
    float angle = 0;
    int events = 0;
    Rigidbody* body = nullptr;
    // Looked up once and kept, because OnPhysicsStep uses it without a null check: an object with
    // an Orbit must also carry a Rigidbody.
    void OnStart() override { body = GetComponent<Rigidbody>(); }
    void OnPhysicsStep() override {
        // Speed is an angular rate: with a step of 0.02 and a speed of 2 the angle grows by 0.04
        // radians.
        angle += speed * static_cast<float>(Time::DeltaTime());
        // The target is worked out from the centre each time, not from the last position, so
        // rounding errors do not make the circle drift. At angle 0 and radius 2 it is centre + (2,
        // 0, 0).
        body->MovePosition(centre + Vec3{std::cos(angle), 0, std::sin(angle)} * radius);
    }
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

// A character walking in a straight line, blocked by walls (a non-kinematic body).
struct Walker : Component {
    ENGINE_COMPONENT(Walker)
    Vec3 velocity;
    Rigidbody* body = nullptr;
    void OnStart() override { body = GetComponent<Rigidbody>(); }
    void OnPhysicsStep() override {
        // Starts from where the character stands now, so distance lost against a wall is not made
        // up in later steps.
        body->MovePosition(GetTransform().Position() + velocity * static_cast<float>(Time::DeltaTime()));
    }
};

void Populate(Engine& e, int idle, int movers, int zones) {
    Scenes& scenes = e.GetScenes();
    Random& random = e.GetRandom();
    for (int i = 0; i < idle; ++i) scenes.Create("idle").AddComponent<Idle>();
    for (int i = 0; i < movers; ++i) {
        auto& o = scenes.Create("mover");
        o.AddComponent<CircleCollider>(0.5f).isTrigger = true;
        o.AddComponent<Rigidbody>().isKinematic = true;
        auto& orbit = o.AddComponent<Orbit>();
        orbit.centre = {random.Range(-50.0f, 50.0f), 0, random.Range(-50.0f, 50.0f)};
        orbit.radius = random.Range(0.5f, 3.0f);
        orbit.speed = random.Range(0.5f, 2.0f);
        // Placed at the centre, not on the circle; the first physics step asks for a move of one
        // radius outwards.
        o.GetTransform().SetPosition(orbit.centre);
    }
    for (int i = 0; i < zones; ++i) {
        auto& o = scenes.Create("zone");
        o.GetTransform().SetPosition({random.Range(-60.0f, 60.0f), 0, random.Range(-60.0f, 60.0f)});
        // No Rigidbody and no moving component, so a zone stays where it was put and movers have
        // to come to it.
        o.AddComponent<BoxCollider>(Vec3{3, 1, 3}).isTrigger = true;
    }
}

void RunFrames(benchmark::State& state, int idle, int movers, int zones) {
    Engine e;
    Populate(e, idle, movers, zones);
    e.RunFrames(10);
    // Read after the warm-up, so its ten frames are not in the "frames" counter.
    uint64_t framesBefore = e.GetClock().FrameCount();
    for (auto _ : state) e.Step();
    state.counters["colliders"] = static_cast<double>(e.GetPhysics().ColliderCount());
    state.counters["frames"] = static_cast<double>(e.GetClock().FrameCount() - framesBefore);
}

// 5,000 components with a trivial OnFrame and 1,000 moving trigger colliders.
void BM_EngineFrame(benchmark::State& state) { RunFrames(state, 5000, 1000, 0); }
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The same with 2,000 static trigger areas among the movers.
void BM_EngineFrameWithStaticTriggers(benchmark::State& state) { RunFrames(state, 5000, 1000, 2000); }
BENCHMARK(BM_EngineFrameWithStaticTriggers)->Unit(benchmark::kMicrosecond);

// A world: 2,500 wall boxes and 500 trigger areas under a few parents, 20 walking characters.
void BM_EngineFrameWorldLike(benchmark::State& state) {
    Engine e;
    Scenes& scenes = e.GetScenes();
    Random& random = e.GetRandom();
    auto& walls = scenes.Create("walls");
    for (int i = 0; i < 2500; ++i) {
        auto& w = scenes.Create("wall", &walls);
        // Lays out a 50 by 50 grid with a spacing of 4, the integer division giving the row: i = 0
        // lands at (-100, 0, -100) and i = 2499 at (96, 0, 96).
        w.GetTransform().SetPosition({4.0f * static_cast<float>(i % 50 - 25), 0, 4.0f * static_cast<float>(i / 50 - 25)});
        w.GetTransform().SetLocalScale({4, 4, 4});
        w.AddComponent<BoxCollider>();
        // Every fifth wall stays active, 500 of the 2,500. Since a row of 50 divides evenly by 5,
        // they line up in ten columns, at x = -100, -80 and so on to 80.
        if (i % 5) w.SetActive(false);  // open land: only some cells are walls
    }
    auto& areas = scenes.Create("areas");
    for (int i = 0; i < 500; ++i) {
        auto& a = scenes.Create("area", &areas);
        a.GetTransform().SetPosition({random.Range(-100.0f, 100.0f), 0, random.Range(-100.0f, 100.0f)});
        a.AddComponent<BoxCollider>(Vec3{3, 1, 3}).isTrigger = true;
    }
    for (int i = 0; i < 20; ++i) {
        auto& c = scenes.Create("character");
        c.GetTransform().SetPosition({random.Range(-90.0f, 90.0f), 0, random.Range(-90.0f, 90.0f)});
        c.AddComponent<CircleCollider>(0.5f);
        // The body is not kinematic and the scene has no floor, so gravity is switched off to keep
        // the character on the plane of the walls.
        c.AddComponent<Rigidbody>().useGravity = false;
        c.AddComponent<Walker>().velocity = Vec3{random.Range(-1.0f, 1.0f), 0, random.Range(-1.0f, 1.0f)} * 5.0f;
    }
    e.RunFrames(10);
    for (auto _ : state) e.Step();
    state.counters["colliders"] = static_cast<double>(e.GetPhysics().ColliderCount());
}
BENCHMARK(BM_EngineFrameWorldLike)->Unit(benchmark::kMicrosecond);

// Only the components, for comparison: what the frame costs without physics.
void BM_EngineFrameNoColliders(benchmark::State& state) { RunFrames(state, 5000, 0, 0); }
BENCHMARK(BM_EngineFrameNoColliders)->Unit(benchmark::kMicrosecond);

}  // namespace
