/*
 * Runs the static object pool against a real engine. One test follows copies through premaking,
 * spawning, recycling and reuse; the other hands the pool an object it never made and a pooled
 * copy that died while idle. The pool is reached through static calls, so both tests clear it
 * before they build their engine.
 */
#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "game/tl/ObjectPool.h"

using Orvane::TL::ObjectPool;

namespace {

struct Icon : engine::Component {
    ENGINE_COMPONENT(Icon)
    int enables = 0;
    // Counted on the copy itself, so the number survives recycling and shows whether a spawn
    // really reactivated it.
    void OnEnable() override { ++enables; }
};

}  // namespace

TEST(ObjectPool, PremadeCopiesAreSpawnedUnderTheParentAndRecycled) {
    ObjectPool::Clear();
    engine::Engine e;
    engine::Scenes& scenes = e.GetScenes();
    engine::SceneObject& prefab = scenes.CreateTemplate("Icon");
    prefab.AddComponent<Icon>();
    engine::SceneObject& hud = scenes.Create("HUD");
    ObjectPool::CreatePool(prefab, 2, &hud);
    EXPECT_EQ(ObjectPool::IdleCount(prefab), 2u);
    // Taken once the two premade copies exist: two spawns drain the pool, so only the third may
    // raise this count.
    size_t objects = scenes.ObjectCount();

    Icon& a = ObjectPool::Spawn(*prefab.GetComponent<Icon>(), {1, 2, 3}, engine::Quat::Identity(), &hud);
    EXPECT_TRUE(a.Owner().ActiveInHierarchy());
    EXPECT_EQ(a.GetTransform().Position(), (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(a.GetTransform().Parent(), &hud.GetTransform());
    engine::SceneObject& b = ObjectPool::Spawn(prefab, {}, engine::Quat::Identity(), &hud);
    engine::SceneObject& c = ObjectPool::Spawn(prefab, {}, engine::Quat::Identity(), &hud);
    EXPECT_EQ(scenes.ObjectCount(), objects + 1) << "only the third is new";
    EXPECT_EQ(ObjectPool::IdleCount(prefab), 0u);

    ObjectPool::Recycle(a);
    ObjectPool::Recycle(a);  // twice: still one idle copy
    EXPECT_FALSE(a.Owner().ActiveSelf());
    EXPECT_EQ(ObjectPool::IdleCount(prefab), 1u);
    Icon& again = ObjectPool::Spawn(*prefab.GetComponent<Icon>(), {}, engine::Quat::Identity(), &hud);
    EXPECT_EQ(&again, &a) << "the idle copy comes back";
    EXPECT_EQ(a.enables, 3) << "made, then spawned twice";
    (void)b;
    (void)c;
}

TEST(ObjectPool, ObjectsFromNoPoolAreDestroyedAndDeadCopiesSkipped) {
    ObjectPool::Clear();
    engine::Engine e;
    engine::Console::StartCapture();
    engine::Scenes& scenes = e.GetScenes();
    engine::SceneObject& prefab = scenes.CreateTemplate("Puff");
    engine::SceneObject& stray = scenes.Create("stray");
    engine::Ref<engine::SceneObject> strayRef(stray);
    ObjectPool::Recycle(stray);
    e.Step();
    // Asked through the Ref, because the plain reference must not be used once the step has
    // removed the object.
    EXPECT_FALSE(strayRef);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "stray came from no pool"));

    ObjectPool::CreatePool(prefab, 1);
    engine::SceneObject& first = ObjectPool::Spawn(prefab, {});
    ObjectPool::Recycle(first);
    // Kills the copy while the pool still lists it as idle, so the next Spawn meets a dead entry
    // and has to hand out a live object instead.
    scenes.Destroy(first);
    e.Step();
    engine::SceneObject& next = ObjectPool::Spawn(prefab, {});
    EXPECT_TRUE(next.IsAlive());
    EXPECT_TRUE(next.ActiveSelf());
    engine::Console::StopCapture();
}
