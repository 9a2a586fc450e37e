/*
 * Puts a scene tree through writes and checks that answers the engine keeps between reads still
 * hold afterwards. World poses are compared with ones computed from the local values, change
 * stamps must move when stored bits change and rest when they do not, scene membership must follow
 * the root, and lookups by type must follow components as they are added and destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Scenes.h"

using namespace engine;

namespace {

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// The world pose by the recursive formulas, from the local poses alone.
Pose Composed(const Transform& t) {
    if (!t.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    Pose p = Composed(*t.Parent());
    // Scale first, then rotation, then offset: under an unrotated parent at x = 1 with scale 2, a
    // child at local x = 3 lands at 1 + 2 * 3 = 7. The test asks for the same bits, so regrouping
    // these operations could make it fail.
    return {p.position + p.rotation * Vec3::Scale(p.scale, t.LocalPosition()), p.rotation * t.LocalRotation(),
            Vec3::Scale(p.scale, t.LocalScale())};
}

}  // namespace

// World poses are kept along the hierarchy and reused; whatever is written in between, every
// read must give the bits the formulas give.
TEST(Hierarchy, WorldPosesMatchTheirParentsAfterEveryKindOfWrite) {
    Engine e;
    Random& random = e.GetRandom();
    std::vector<Transform*> nodes;
    for (int i = 0; i < 40; ++i) {
        // The first four nodes are roots. Later ones hang under a node already made, so the drawn
        // index must stay below i, the size of nodes at that point.
        SceneObject* parent = i < 4 ? nullptr : &nodes[static_cast<size_t>(random.Range(0, i))]->Owner();
        nodes.push_back(&e.GetScenes().Create("n" + std::to_string(i), parent).GetTransform());
    }
    auto any = [&] { return nodes[static_cast<size_t>(random.Range(0, static_cast<int>(nodes.size())))]; };
    auto vec = [&](float r) { return Vec3{random.Range(-r, r), random.Range(-r, r), random.Range(-r, r)}; };
    int mismatches = 0;
    for (int round = 0; round < 300; ++round) {
        for (int k = 0; k < 6; ++k) {
            Transform& t = *any();
            switch (random.Range(0, 7)) {
                case 0: t.SetLocalPosition(vec(5)); break;
                case 1: t.SetLocalRotation(Quat::Euler(vec(180))); break;
                case 2: t.SetLocalScale(Vec3::One() + vec(0.5f)); break;
                case 3: t.SetPosition(vec(20)); break;
                case 4: t.SetRotation(Quat::Euler(vec(180))); break;
                case 5: t.SetLocalPosition(t.LocalPosition()); break;  // no change at all
                case 6: {
                    Transform& to = *any();
                    // A target below t is skipped: hanging t under its own descendant would close
                    // a loop, and Composed would never reach a root. One draw in four detaches t
                    // instead.
                    if (!to.IsChildOf(t)) t.SetParent(random.Range(0, 4) == 0 ? nullptr : &to, random.Range(0, 2) == 0);
                    break;
                }
            }
            any()->Position();  // leaves kept poses at various places
        }
        for (Transform* t : nodes) {
            const Pose want = Composed(*t);
            // The chain stops at the first difference, so a node adds at most one mismatch per
            // round, out of 40 * 300 = 12000 node checks.
            if (!(t->Position() == want.position) || !(t->Rotation() == want.rotation) || !(t->LossyScale() == want.scale) ||
                !(t->TransformPoint({1, 2, 3}) == want.position + want.rotation * Vec3::Scale(want.scale, {1, 2, 3})))
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Hierarchy, WritingTheValueAlreadyThereIsNoChange) {
    Engine e;
    Transform& parent = e.GetScenes().Create("parent").GetTransform();
    Transform& t = e.GetScenes().Create("child", &parent.Owner()).GetTransform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalRotation(Quat::Euler(0, 30, 0));
    // Taken after the first writes, so the three that follow repeat values already stored. Scale
    // was never written: one is what a new transform starts with.
    const uint64_t stamp = t.ChangeStamp();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalRotation(Quat::Euler(0, 30, 0));
    t.SetLocalScale(Vec3::One());
    EXPECT_EQ(t.ChangeStamp(), stamp);
    EXPECT_FALSE(t.ChangedSince(stamp));
    t.SetLocalPosition({1, 2, 3.0001f});
    EXPECT_GT(t.ChangeStamp(), stamp);
    const uint64_t second = t.ChangeStamp();
    t.SetLocalScale({-0.0f, 1, 1});
    t.SetLocalScale({0.0f, 1, 1});  // equal to the last value, but other bits: written
    // Asks for two advances: 1 to -0.0f, then -0.0f to 0.0f. A setter comparing with == would drop
    // the second, since both zeros compare equal.
    EXPECT_GT(t.ChangeStamp(), second + 1);
    EXPECT_GT(t.ChangeStamp(), stamp);
    const uint64_t third = t.ChangeStamp();
    // No local value of t is written here, yet its world pose moves with the parent, so it has to
    // count as changed.
    parent.SetLocalPosition({0, 1, 0});
    EXPECT_TRUE(t.ChangedSince(third));
}

// Every object of a tree is in its root's scene; a tree taken off its parent stays where it was.
TEST(Hierarchy, ChildrenAreInTheirRootsSceneAndStayThereWhenDetached) {
    Engine e;
    Scenes& s = e.GetScenes();
    SceneObject& root = s.Create("root");
    SceneObject& child = s.Create("child", &root);
    SceneObject& grandchild = s.Create("grandchild", &child);
    Scene& main = s.ActiveScene();
    s.PersistAcrossLoads(grandchild);  // moves the whole tree
    Scene* kept = s.GetSceneByName("DontDestroyOnLoad");
    ASSERT_NE(kept, &main);
    for (SceneObject* o : {&root, &child, &grandchild}) EXPECT_EQ(&o->GetScene(), kept) << o->name;
    child.GetTransform().SetParent(nullptr);
    EXPECT_EQ(&child.GetScene(), kept);
    EXPECT_EQ(&grandchild.GetScene(), kept);
    SceneObject& other = s.Create("other");
    grandchild.GetTransform().SetParent(&other.GetTransform());
    EXPECT_EQ(&grandchild.GetScene(), &main) << "joins its new parent's scene";
}

// Lookups by type are remembered per object; they must follow the components as they come and go.
TEST(Hierarchy, LookupsByTypeFollowTheComponentsAsTheyComeAndGo) {
    struct Speaker {
        virtual ~Speaker() = default;
    };
    struct A : Component {
        ENGINE_COMPONENT(A)
    };
    struct B : Component, Speaker {
        ENGINE_COMPONENT(B)
    };
    struct C : Component, Speaker {
        ENGINE_COMPONENT(C)
    };
    Engine e;
    SceneObject& o = e.GetScenes().Create("o");
    A& a = o.AddComponent<A>();
    // These lookups run before B and C are on the object, so two misses can be remembered, and the
    // additions below must overturn them.
    EXPECT_EQ(o.GetComponent<A>(), &a);
    EXPECT_EQ(o.GetComponent<B>(), nullptr);
    EXPECT_EQ(o.GetComponent<Speaker>(), nullptr);
    C& c = o.AddComponent<C>();
    B& b = o.AddComponent<B>();
    EXPECT_EQ(o.GetComponent<B>(), &b) << "added after a lookup found none";
    EXPECT_EQ(o.GetComponent<Speaker>(), static_cast<Speaker*>(&c)) << "the first in order";
    EXPECT_EQ(o.GetComponent<A>(), &a);
    e.GetScenes().Destroy(c);
    EXPECT_EQ(o.GetComponent<Speaker>(), static_cast<Speaker*>(&c)) << "there until the end of the frame";
    e.Step();
    EXPECT_EQ(o.GetComponent<Speaker>(), static_cast<Speaker*>(&b));
    EXPECT_EQ(o.GetComponent<C>(), nullptr);
    // The clone has components of its own; answers carried over from o would point at the
    // components of the original.
    SceneObject& copy = e.GetScenes().Instantiate(o);
    EXPECT_EQ(copy.GetComponent<A>(), copy.GetComponents<A>().front());
    EXPECT_NE(copy.GetComponent<A>(), &a);
}
