/*
 * Keeps inactive copies of template objects for reuse instead of creating and destroying them each
 * time. Each template has a queue of idle copies, and a second map leads from a copy back to its
 * template, so Recycle needs only the instance. Spawn takes a copy from the queue or makes one,
 * and Recycle returns it. All of this is shared static state that lasts until Clear.
 */
#include "game/tl/ObjectPool.h"

#include <deque>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/Scenes.h"

namespace Orvane::TL {

namespace {

// The generation fills the high 32 bits and the index the low ones: generation 1, index 5 gives
// 4294967301. Equal indexes of different generations therefore stay apart.
uint64_t Key(engine::ObjectId id) { return (static_cast<uint64_t>(id.generation) << 32) | id.index; }

struct Pool {
    engine::Ref<engine::SceneObject> prefab;
    std::deque<engine::Ref<engine::SceneObject>> idle;
};

struct Pools {
    std::unordered_map<uint64_t, Pool> byPrefab;
    // Every copy a pool made → its template and whether it is idle.
    struct Copy {
        uint64_t prefab;
        bool idle;
    };
    std::unordered_map<uint64_t, Copy> copies;
};

Pools& State() {
    static Pools pools;
    return pools;
}

Pool& PoolOf(const engine::SceneObject& prefab) {
    // Creates the pool on first use. References into an unordered_map survive later insertions, so
    // callers may hold the result while other pools are added.
    Pool& pool = State().byPrefab[Key(prefab.Id())];
    if (!pool.prefab) pool.prefab = const_cast<engine::SceneObject*>(&prefab);
    return pool;
}

engine::SceneObject& MakeCopy(const engine::SceneObject& prefab, engine::SceneObject* parent) {
    engine::SceneObject& copy = engine::Scenes::Current().Instantiate(prefab, parent);
    State().copies[Key(copy.Id())] = {Key(prefab.Id()), false};
    return copy;
}

void MakeIdle(Pool& pool, engine::SceneObject& copy) {
    copy.SetActive(false);
    // Added at the back while Spawn takes from the front, so the copy idle the longest is reused
    // first.
    pool.idle.emplace_back(&copy);
    State().copies[Key(copy.Id())].idle = true;
}

}  // namespace

// Adds count copies on every call and does not top up to it: two calls with 5 make 10.
void ObjectPool::CreatePool(const engine::SceneObject& prefab, int count, engine::SceneObject* parent) {
    Pool& pool = PoolOf(prefab);
    for (int i = 0; i < count; ++i) MakeIdle(pool, MakeCopy(prefab, parent));
}

engine::SceneObject& ObjectPool::Spawn(const engine::SceneObject& prefab, engine::Vec3 position, engine::Quat rotation,
                                       engine::SceneObject* parent) {
    Pool& pool = PoolOf(prefab);
    engine::SceneObject* copy = nullptr;
    while (!copy && !pool.idle.empty()) {
        copy = pool.idle.front().Get();  // a copy destroyed meanwhile is dropped
        pool.idle.pop_front();
    }
    if (!copy) {
        copy = &MakeCopy(prefab, parent);
        // Switched off so that new and reused copies alike are placed while inactive and activated
        // only once in position.
        copy->SetActive(false);
    }
    State().copies[Key(copy->Id())].idle = false;
    engine::Transform& t = copy->GetTransform();
    // Set before position and rotation so that the change of parent cannot disturb them. Without a
    // parent the copy is detached from any it had.
    t.SetParent(parent ? &parent->GetTransform() : nullptr, false);
    t.SetPosition(position);
    t.SetRotation(rotation);
    copy->SetActive(true);
    return *copy;
}

void ObjectPool::Recycle(engine::SceneObject& instance) {
    auto it = State().copies.find(Key(instance.Id()));
    if (it == State().copies.end()) {
        engine::Console::Warning("ObjectPool: " + instance.name + " came from no pool; it is destroyed", &instance);
        engine::Scenes::Current().Destroy(instance);
        return;
    }
    // A second Recycle is ignored; otherwise the copy would be queued twice and handed to two
    // callers.
    if (it->second.idle) return;
    auto pool = State().byPrefab.find(it->second.prefab);
    if (pool == State().byPrefab.end()) {
        engine::Scenes::Current().Destroy(instance);
        return;
    }
    MakeIdle(pool->second, instance);
}

void ObjectPool::Recycle(engine::Component& component) { Recycle(component.Owner()); }

size_t ObjectPool::IdleCount(const engine::SceneObject& prefab) {
    auto it = State().byPrefab.find(Key(prefab.Id()));
    if (it == State().byPrefab.end()) return 0;
    size_t count = 0;
    // Destroyed copies stay queued until Spawn reaches them, so only live ones are counted.
    for (const auto& ref : it->second.idle)
        if (ref) ++count;
    return count;
}

bool ObjectPool::IsPooled(const engine::SceneObject& instance) { return State().copies.count(Key(instance.Id())) > 0; }

// Forgets the copies without destroying them. One recycled afterwards counts as coming from no
// pool and is destroyed with a warning.
void ObjectPool::Clear() {
    State().byPrefab.clear();
    State().copies.clear();
}

}  // namespace Orvane::TL
