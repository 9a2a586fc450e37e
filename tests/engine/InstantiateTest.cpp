/*
 * Clones objects through Scenes::Instantiate, from templates and from a running object, and checks
 * what a clone takes over. Ordinary fields are copied, references into the cloned tree are turned
 * to the clone's own parts, and transient fields and listeners start empty. A test fills in the
 * fields of small probe components, clones their object, then compares both sides. An active clone
 * is attached to its parent before OnWake runs.
 */
#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "engine/Transient.h"
#include "engine/Watched.h"

using namespace engine;

namespace {
struct Part : Component {
    ENGINE_COMPONENT(Part)
    Ref<Part> sibling;
    Ref<SceneObject> outside;
    std::vector<Ref<Part>> list;
    int wakes = 0;
    bool parentSeenAtWake = false;
    void OnWake() override {
        wakes++;
        parentSeenAtWake = GetTransform().Parent() != nullptr;
    }
};

// Fields of every kind a component declares, none listed in a copy constructor.
struct Gadget : Component {
    ENGINE_COMPONENT(Gadget)
    int level = 0;
    std::string label;
    Ref<Gadget> self;
    Event<> Fired;
    Transient<int> presses;
    Transient<Ref<Gadget>> found;
    Transient<std::vector<int>> seen;
};

// The value is bound to the Dial it sits in. A clone has to bind to itself, or its writes would be
// reported to the original.
struct Dial : Component {
    ENGINE_COMPONENT(Dial)
    Watched<float> value{*this, 1.0f};
};
}  // namespace

TEST(Instantiate, RemapsReferencesInsideTheCloneAndKeepsOutsideOnes) {
    Engine e;
    auto& scenes = e.GetScenes();
    auto& outside = scenes.Create("outside");
    auto& tmpl = scenes.CreateTemplate("panel");
    auto& child = scenes.Create("bubble", &tmpl);
    auto& a = tmpl.AddComponent<Part>();
    auto& b = child.AddComponent<Part>();
    // One reference to each side: b lies inside the tree being cloned and outside does not. The
    // list adds references held in a container, one of them to its own component.
    a.sibling = &b;
    a.outside = &outside;
    a.list = {&a, &b};
    child.GetTransform().SetLocalPosition({1, 2, 3});
    EXPECT_EQ(a.wakes, 0);  // templates never run

    auto& parent = scenes.Create("parent");
    auto& clone = scenes.Instantiate(tmpl, &parent);
    auto* ca = clone.GetComponent<Part>();
    auto* cb = clone.GetComponentInChildren<Part>(true);
    ASSERT_NE(ca, nullptr);
    cb = clone.GetTransform().GetChild(0).Owner().GetComponent<Part>();
    EXPECT_EQ(ca->sibling.Get(), cb);
    EXPECT_EQ(ca->outside.Get(), &outside);
    ASSERT_EQ(ca->list.size(), 2u);
    EXPECT_EQ(ca->list[0].Get(), ca);
    EXPECT_EQ(ca->list[1].Get(), cb);
    EXPECT_EQ(a.sibling.Get(), &b);  // the template is untouched
    // The count is copied as 0 from the template and raised once by the clone.
    EXPECT_EQ(ca->wakes, 1);
    EXPECT_TRUE(ca->parentSeenAtWake);
    EXPECT_EQ(clone.GetTransform().GetChild(0).LocalPosition(), (Vec3{1, 2, 3}));
}

TEST(Instantiate, InactiveCloneWakesOnFirstActivation) {
    Engine e;
    auto& scenes = e.GetScenes();
    auto& tmpl = scenes.CreateTemplate("t");
    tmpl.AddComponent<Part>();
    // The clone takes over the inactive state, so OnWake waits until it is switched on; a later
    // off and on does not repeat it.
    tmpl.SetActive(false);
    auto& clone = scenes.Instantiate(tmpl);
    auto* p = clone.GetComponent<Part>();
    EXPECT_EQ(p->wakes, 0);
    clone.SetActive(true);
    EXPECT_EQ(p->wakes, 1);
    clone.SetActive(false);
    clone.SetActive(true);
    EXPECT_EQ(p->wakes, 1);
}

TEST(Instantiate, ACloneCarriesEveryFieldButTransientOnesAndListeners) {
    Engine e;
    auto& scenes = e.GetScenes();
    auto& running = scenes.Create("running");
    auto& g = running.AddComponent<Gadget>();
    g.level = 3;
    g.label = "spare";
    g.self = &g;
    g.presses = 5;
    g.found = &g;
    g.seen->push_back(7);
    int fired = 0;
    g.Fired.Add([&] { fired++; });

    auto* copy = scenes.Instantiate(running).GetComponent<Gadget>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->level, 3);
    EXPECT_EQ(copy->label, "spare");
    EXPECT_EQ(copy->self.Get(), copy) << "a reference inside the clone points at the clone";
    EXPECT_EQ(*copy->presses, 0);
    EXPECT_FALSE(*copy->found) << "a transient reference starts empty, not remapped";
    EXPECT_TRUE(copy->seen->empty());
    EXPECT_TRUE(copy->Fired.Empty());
    copy->Fired.Raise();
    EXPECT_EQ(fired, 0);

    EXPECT_EQ(*g.presses, 5) << "the original keeps its own";
    EXPECT_EQ(g.found->Get(), &g);
    EXPECT_EQ(g.seen->size(), 1u);
    g.Fired.Raise();
    EXPECT_EQ(fired, 1);
}

TEST(Instantiate, AWatchedFieldOfACloneTellsTheClone) {
    Engine e;
    auto& scenes = e.GetScenes();
    auto& tmpl = scenes.CreateTemplate("dial");
    // 2 differs from the declared 1, so reading 2 from a clone shows that the value was copied.
    tmpl.AddComponent<Dial>().value = 2.0f;
    auto* a = scenes.Instantiate(tmpl).GetComponent<Dial>();
    auto* b = scenes.Instantiate(tmpl).GetComponent<Dial>();
    EXPECT_EQ(b->value.Get(), 2.0f);
    bool aChanged = false, bChanged = false;
    a->WatchPose(&aChanged);
    b->WatchPose(&bChanged);
    // Cleared after registering, so only the write below can set them.
    aChanged = bChanged = false;
    b->value = 3.0f;
    EXPECT_TRUE(bChanged);
    EXPECT_FALSE(aChanged);
    EXPECT_EQ(a->value.Get(), 2.0f);
    // The bools are declared after e and die before it, so the components must let go of their
    // addresses first.
    a->WatchPose(nullptr);
    b->WatchPose(nullptr);
}
