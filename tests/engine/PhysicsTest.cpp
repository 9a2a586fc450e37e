/*
 * Drives an engine step by step and checks which trigger events physics sends, to which objects
 * and in what order. World builds a static trigger and a distant kinematic mover, and Listener
 * components on its objects append one text line per event to a shared log. A typical test changes
 * positions, layers, activity or parents, steps the engine, then compares the lines taken from the
 * log. Taking the lines also empties the log, so a comparison covers just the events since the
 * previous take.
 */
#include <gtest/gtest.h>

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

using Lines = std::vector<std::string>;

// Writes "<own object> <event> <other collider's object>" for every physics event it hears.
struct Listener : Component {
    ENGINE_COMPONENT(Listener)
    explicit Listener(Lines* out_ = nullptr) : out(out_) {}
    // Borrowed, not owned; with null the events go unrecorded, though onEnter still runs.
    Lines* out;
    // Runs inside the enter event, after its line is written, so a test can change the scene while
    // physics is still sending events.
    std::function<void(Collider&)> onEnter;
    void Write(const char* what, const Collider& other) {
        if (out) out->push_back(Owner().name + " " + what + " " + other.Owner().name);
    }
    void OnTriggerEnter(Collider& o) override {
        Write("enter", o);
        if (onEnter) onEnter(o);
    }
    void OnTriggerStay(Collider& o) override { Write("stay", o); }
    void OnTriggerExit(Collider& o) override { Write("exit", o); }
    void OnCollisionEnter(const Collision& c) override { Write("hit", *c.collider); }
};

// A 20 ms frame matches the 0.02 s physics step, so one frame runs one step and a test can name
// the exact step an event belongs to.
EngineConfig OneStepPerFrame() {
    EngineConfig c;
    c.frameMicros = 20000;
    return c;
}

// A static trigger "zone" at the origin and a kinematic body "mover" with a circle, far away.
struct World {
    Engine e{OneStepPerFrame()};
    Lines log;
    SceneObject* zone = nullptr;
    SceneObject* mover = nullptr;

    // The zone's collider is added before the mover's, and the expected lists lean on that: in a
    // pair, the collider that registered earlier is told first.
    World() {
        zone = &Object("zone", {0, 0, 0});
        zone->AddComponent<BoxCollider>(Vec3{2, 2, 2}).isTrigger = true;
        mover = &Object("mover", {10, 0, 0});
        mover->AddComponent<CircleCollider>(0.5f);
        mover->AddComponent<Rigidbody>().isKinematic = true;
    }
    SceneObject& Object(const std::string& name, Vec3 at, SceneObject* parent = nullptr) {
        SceneObject& o = e.GetScenes().Create(name, parent);
        o.GetTransform().SetPosition(at);
        o.AddComponent<Listener>(&log);
        return o;
    }
    Lines Take() {
        Lines out;
        out.swap(log);
        return out;
    }
    Lines StepAndTake() {
        e.Step();
        return Take();
    }
    // At x = 0.5 the centre lies within the zone, which spans -1 to 1. ASSERT_EQ needs a void
    // function, and its failure leaves just this helper, so the calling test carries on.
    void MoveMoverInside() {
        mover->GetTransform().SetPosition({0.5f, 0, 0});
        ASSERT_EQ(StepAndTake(), (Lines{"zone enter mover", "mover enter zone"}));
    }
};

}  // namespace

TEST(PhysicsTriggers, EnterOnceStayEveryLaterStepExitWhenApart) {
    World w;
    EXPECT_EQ(w.StepAndTake(), Lines{});
    w.MoveMoverInside();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.StepAndTake(), (Lines{"zone stay mover", "mover stay zone"})) << i;
    // A teleport out by a plain transform write ends the overlap at the next step.
    w.mover->GetTransform().SetPosition({1.6f, 0, 0});
    // The circle has radius 0.5 and the zone ends at x = 1. At 1.6 the gap is 0.6, more than the
    // radius, so the pair is apart.
    EXPECT_EQ(w.StepAndTake(), (Lines{"zone exit mover", "mover exit zone"}));
    EXPECT_EQ(w.StepAndTake(), Lines{});
}

TEST(PhysicsTriggers, OverlapsIgnoreHeight) {
    World w;
    w.zone->GetTransform().SetPosition({0, 30, 0});  // a flat area high above still counts
    // Only x and z count: the centre at z = 0.9 is inside the zone's edge at 1, although the two
    // are 35 units apart in height.
    w.mover->GetTransform().SetPosition({0, -5, 0.9f});
    EXPECT_EQ(w.StepAndTake(), (Lines{"zone enter mover", "mover enter zone"}));
    w.mover->GetTransform().SetPosition({0, -5, 1.5f});  // edges meet only: not inside
    EXPECT_EQ(w.StepAndTake(), (Lines{"zone exit mover", "mover exit zone"}));
}

// Delta time read inside a trigger handler is the physics step of 0.02 s, not the frame's 1/60 s.
// The body never moves, so the test also shows that a resting overlap keeps sending stays.
TEST(PhysicsTriggers, StaysComeEveryStepWithTheStepAsFrameTime) {
    // Default frame time: 60 frames a second against 50 steps, so some frames run no step.
    Engine e;
    struct Probe : Component {
        ENGINE_COMPONENT(Probe)
        int stays = 0;
        int steps = 0;
        std::vector<double> deltas;
        void OnPhysicsStep() override { ++steps; }
        void OnTriggerStay(Collider&) override {
            ++stays;
            deltas.push_back(Time::DeltaTime());
        }
    };
    auto& zone = e.GetScenes().Create("zone");
    zone.AddComponent<BoxCollider>(Vec3{4, 1, 4}).isTrigger = true;
    auto& resting = e.GetScenes().Create("resting");
    resting.AddComponent<CircleCollider>(0.5f);
    resting.AddComponent<Rigidbody>().isKinematic = true;
    auto& probe = resting.AddComponent<Probe>();
    ASSERT_TRUE(e.RunUntil([&] { return probe.steps > 0; }, 5));  // the first step gave the enter
    // The steps run so far gave the enter and no stay, so from here on stays and steps must grow
    // together: 2 s at 50 steps a second makes 100 of each.
    int stepsBefore = probe.steps;
    e.AdvanceSeconds(2.0);
    EXPECT_EQ(probe.steps - stepsBefore, 100);
    EXPECT_EQ(probe.stays, probe.steps - stepsBefore);
    for (double d : probe.deltas) ASSERT_DOUBLE_EQ(d, 0.02);
}

// With the default setting, a pair broken by disabling, deactivating or destroying one side ends
// silently, with no exit. When that side returns while still overlapping, the pair counts as new
// and gives enter again instead of stay.
TEST(PhysicsTriggers, LeavingWithoutExitAndComingBackWithEnter) {
    struct Case {
        const char* name;
        std::function<void(World&)> leave;
        std::function<void(World&)> comeBack;  // empty: gone for good
        Lines back;                            // what the next step reports after coming back
    };
    const Lines bothEnter{"zone enter mover", "mover enter zone"};
    const Lines zoneLast{"mover enter zone", "zone enter mover"};  // it registered again, after the mover
    const Case cases[] = {
        {"other object deactivated", [](World& w) { w.mover->SetActive(false); },
         [](World& w) { w.mover->SetActive(true); }, bothEnter},
        {"other collider disabled", [](World& w) { w.mover->GetComponent<Collider>()->SetEnabled(false); },
         [](World& w) { w.mover->GetComponent<Collider>()->SetEnabled(true); }, bothEnter},
        {"own object deactivated", [](World& w) { w.zone->SetActive(false); },
         [](World& w) { w.zone->SetActive(true); }, zoneLast},
        {"own collider disabled", [](World& w) { w.zone->GetComponent<Collider>()->SetEnabled(false); },
         [](World& w) { w.zone->GetComponent<Collider>()->SetEnabled(true); }, zoneLast},
        {"recycled to a pool and respawned elsewhere",
         [](World& w) { w.mover->SetActive(false); },
         [](World& w) {
             // Moved while inactive, so physics never sees the object back at its old place and
             // reports nothing.
             w.mover->GetTransform().SetPosition({20, 0, 0});
             w.mover->SetActive(true);
         },
         Lines{}},
        {"other object destroyed", [](World& w) { w.e.GetScenes().Destroy(*w.mover); }, nullptr, {}},
        {"own collider destroyed", [](World& w) { w.e.GetScenes().Destroy(*w.zone->GetComponent<Collider>()); },
         nullptr, {}},
        {"other object destroyed at once", [](World& w) { w.e.GetScenes().DestroyImmediate(*w.mover); }, nullptr, {}},
    };
    for (const auto& c : cases) {
        World w;
        w.MoveMoverInside();
        c.leave(w);
        // A deferred destroy asked for between frames lands at the end of the next one, whose
        // step still sees the pair.
        w.e.Step();
        for (const auto& line : w.Take()) EXPECT_EQ(line.find("exit"), std::string::npos) << c.name << ": " << line;
        w.e.RunFrames(2);
        EXPECT_EQ(w.Take(), Lines{}) << c.name;
        if (!c.comeBack) continue;
        c.comeBack(w);
        EXPECT_EQ(w.StepAndTake(), c.back) << c.name;
    }
}

// With the flag on, the exits go out during the call that disables the collider, so the log is
// read with no step in between. Later frames must not repeat them.
TEST(PhysicsTriggers, ExitsOnDisableFlagSendsTheExitsAsTheColliderLeaves) {
    World w;
    w.e.GetPhysics().SetExitsOnDisable(true);
    w.MoveMoverInside();
    // The mover's own listener was disabled before its collider, so only the zone hears it.
    w.mover->SetActive(false);
    EXPECT_EQ(w.Take(), (Lines{"zone exit mover"}));
    w.e.RunFrames(2);
    EXPECT_EQ(w.Take(), Lines{});
    w.zone->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(w.Take(), Lines{});  // nothing overlapped it any more
}

// Zone spans x -1 to 1, other 0 to 2 and wall -1.5 to 0.5, so all three overlap. While none of
// them has a body, nothing is reported. Once other gets one, its two pairs start, but zone and
// wall still lack a body between them and stay silent.
TEST(PhysicsTriggers, APairNeedsABodyOnOneSide) {
    World w;
    auto& other = w.Object("other", {1, 0, 0});
    other.AddComponent<BoxCollider>(Vec3{2, 2, 2}).isTrigger = true;
    auto& wall = w.Object("wall", {-0.5f, 0, 0});
    wall.AddComponent<BoxCollider>(Vec3{2, 2, 2});
    w.e.RunFrames(2);
    EXPECT_EQ(w.Take(), Lines{});
    other.AddComponent<Rigidbody>().isKinematic = true;
    EXPECT_EQ(w.StepAndTake(), (Lines{"zone enter other", "other enter zone", "other enter wall", "wall enter other"}));
}

// An event on a child's collider goes to the child's object and also to the object holding the
// body. So the tool and feet pairs give three lines each and the player's own circle two. The
// zone's lines name the child, because the other side is known by its collider's object.
TEST(PhysicsTriggers, ChildCollidersReportToTheirObjectAndToTheirBody) {
    World w;
    auto& player = w.Object("player", {10, 0, 10});
    player.AddComponent<CircleCollider>(1.0f);  // overlaps its children: same body, never a pair
    player.AddComponent<Rigidbody>().isKinematic = true;
    auto& tool = w.Object("tool", {10.5f, 0, 10}, &player);
    tool.AddComponent<CircleCollider>(0.3f).isTrigger = true;
    auto& feet = w.Object("feet", {9.5f, 0, 10}, &player);
    feet.AddComponent<CircleCollider>(0.3f).isTrigger = true;
    w.e.RunFrames(2);
    EXPECT_EQ(w.Take(), Lines{});
    player.GetTransform().SetPosition({0, 0, 0});
    EXPECT_EQ(w.StepAndTake(), (Lines{
                                   "zone enter player", "player enter zone",                        //
                                   "zone enter tool", "tool enter zone", "player enter zone",       //
                                   "zone enter feet", "feet enter zone", "player enter zone",       //
                               }));
}

TEST(PhysicsTriggers, LayerMatrixFiltersPairsByTheirCurrentLayers) {
    World w;
    Layers& layers = w.e.GetLayers();
    int player = layers.NameToLayer("Player"), building = layers.NameToLayer("Building");
    layers.SetInteract(player, building, false);
    w.mover->SetLayer(player);
    w.zone->SetLayer(building);
    w.mover->GetTransform().SetPosition({0, 0, 0});
    w.e.RunFrames(2);
    EXPECT_EQ(w.Take(), Lines{});
    // The mover stays where it is: changing the layer alone starts the pair at the next step,
    // because the matrix is consulted with the layers of that moment.
    w.mover->SetLayer(0);
    EXPECT_EQ(w.StepAndTake(), (Lines{"zone enter mover", "mover enter zone"}));
    w.mover->SetLayer(player);  // no longer interacting: the overlap ends
    EXPECT_EQ(w.StepAndTake(), (Lines{"zone exit mover", "mover exit zone"}));
}

TEST(PhysicsTriggers, HandlerReadsTheOtherObjectsLayerAtEventTime) {
    struct SlotWatcher : Component {
        ENGINE_COMPONENT(SlotWatcher)
        Lines seen;
        void Note(const char* what, Collider& o) {
            seen.push_back(std::string(what) + " " + std::string(Layers::Current().LayerToName(o.Owner().Layer())));
        }
        void OnTriggerEnter(Collider& o) override { Note("enter", o); }
        void OnTriggerExit(Collider& o) override { Note("exit", o); }
    };
    World w;
    auto& watcher = w.mover->AddComponent<SlotWatcher>();
    w.zone->SetLayer(w.e.GetLayers().NameToLayer("Purchase Slot"));
    w.MoveMoverInside();
    w.zone->SetLayer(0);  // bought: the slot is plain land now
    w.mover->GetTransform().SetPosition({5, 0, 0});
    w.e.Step();
    EXPECT_EQ(watcher.seen, (Lines{"enter Purchase Slot", "exit Default"}));
}

// The two sides of a pair are told in turn: the zone's handler runs first, and what it does
// decides whether the mover is still told. Removal that acts immediately drops the second line,
// while a deferred destroy leaves the pair whole until the frame ends.
TEST(PhysicsTriggers, HandlersMayRemoveEitherSideWhileEventsGoOut) {
    struct Case {
        const char* name;
        std::function<void(World&)> inZoneEnter;
        Lines heard;  // a pair dropped before the mover's turn never reaches it
    };
    const Case cases[] = {
        {"deactivate the other", [](World& w) { w.mover->SetActive(false); }, {"zone enter mover"}},
        {"destroy the other at once", [](World& w) { w.e.GetScenes().DestroyImmediate(*w.mover); },
         {"zone enter mover"}},
        {"disable its own collider", [](World& w) { w.zone->GetComponent<Collider>()->SetEnabled(false); },
         {"zone enter mover"}},
        {"destroy the other at the end of the frame", [](World& w) { w.e.GetScenes().Destroy(*w.mover); },
         {"zone enter mover", "mover enter zone"}},
    };
    for (const auto& c : cases) {
        World w;
        w.zone->GetComponent<Listener>()->onEnter = [&](Collider&) { c.inZoneEnter(w); };
        w.mover->GetTransform().SetPosition({0, 0, 0});
        EXPECT_EQ(w.StepAndTake(), c.heard) << c.name;
        w.e.RunFrames(2);
        EXPECT_EQ(w.Take(), Lines{}) << c.name;
    }
}

TEST(PhysicsTriggers, DisabledComponentsHearNothing) {
    World w;
    // Just the listener is switched off; the mover's collider keeps taking part, so the zone still
    // hears the enter.
    w.mover->GetComponent<Listener>()->SetEnabled(false);
    w.mover->GetTransform().SetPosition({0, 0, 0});
    EXPECT_EQ(w.StepAndTake(), (Lines{"zone enter mover"}));
}

TEST(PhysicsTriggers, ClonedCollidersTakePartLikeTheirTemplate) {
    World w;
    SceneObject& templ = w.e.GetScenes().CreateTemplate("pickup");
    templ.AddComponent<Listener>(&w.log);
    templ.AddComponent<CircleCollider>(0.5f).isTrigger = true;
    templ.AddComponent<Rigidbody>().isKinematic = true;
    w.e.RunFrames(1);
    SceneObject& copy = w.e.GetScenes().Instantiate(templ);
    // The clone carries over the log pointer, which is why its enter shows up in the world's log,
    // under the template's name.
    EXPECT_EQ(w.StepAndTake(), (Lines{"zone enter pickup", "pickup enter zone"}));
    EXPECT_EQ(copy.GetComponent<Collider>()->AttachedRigidbody(), copy.GetComponent<Rigidbody>());
    // Zone, mover and the clone; the template's collider is not counted.
    EXPECT_EQ(w.e.GetPhysics().ColliderCount(), 3u);
}

TEST(PhysicsTriggers, ReparentedColliderBelongsToItsNewBody) {
    World w;
    auto& coin = w.Object("coin", {0.5f, 0, 0});
    coin.AddComponent<CircleCollider>(0.3f).isTrigger = true;
    w.e.RunFrames(2);
    EXPECT_EQ(w.Take(), Lines{});  // two static triggers
    coin.GetTransform().SetParent(&w.mover->GetTransform());  // keeps its place, inside the zone
    // The coin now has the mover's body, which makes the pair valid without any movement. The
    // mover hears it too, although its own circle is still at x = 10, outside the zone.
    EXPECT_EQ(w.StepAndTake(), (Lines{"zone enter coin", "coin enter zone", "mover enter zone"}));
    // The coin sits 9.5 behind the mover, so it ends up at 20 - 9.5 = 10.5.
    w.mover->GetTransform().SetPosition({20, 0, 0});  // carries the coin away
    EXPECT_EQ(w.StepAndTake(), (Lines{"zone exit coin", "coin exit zone", "mover exit zone"}));
}
