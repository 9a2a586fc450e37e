#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"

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
}  // namespace

TEST(Instantiate, RemapsReferencesInsideTheCloneAndKeepsOutsideOnes) {
    Engine e;
    auto& scenes = e.GetScenes();
    auto& outside = scenes.Create("outside");
    auto& tmpl = scenes.CreateTemplate("panel");
    auto& child = scenes.Create("bubble", &tmpl);
    auto& a = tmpl.AddComponent<Part>();
    auto& b = child.AddComponent<Part>();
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
    EXPECT_EQ(ca->wakes, 1);
    EXPECT_TRUE(ca->parentSeenAtWake);
    EXPECT_EQ(clone.GetTransform().GetChild(0).LocalPosition(), (Vec3{1, 2, 3}));
}

TEST(Instantiate, InactiveCloneWakesOnFirstActivation) {
    Engine e;
    auto& scenes = e.GetScenes();
    auto& tmpl = scenes.CreateTemplate("t");
    tmpl.AddComponent<Part>();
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
