#pragma once
#include <cstddef>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {
class Component;
}

namespace Orvane::TL {

// Pools of scene objects, one per template: copies made up front and kept inactive, spawned
// (placed under a parent at a position, then activated) and recycled (deactivated and idle
// again), so bursts of effects and icons create no objects during play. Main thread.
class ObjectPool {
public:
    // Adds `count` inactive copies of the template to its pool, under parent (roots without one).
    static void CreatePool(const engine::SceneObject& prefab, int count, engine::SceneObject* parent = nullptr);

    // An idle copy, or a new one when none is idle: put under parent at the world position and
    // rotation, then activated.
    static engine::SceneObject& Spawn(const engine::SceneObject& prefab, engine::Vec3 position,
                                      engine::Quat rotation = engine::Quat::Identity(),
                                      engine::SceneObject* parent = nullptr);
    // The same, answering the copy's component of the template component's type.
    template <class T>
    static T& Spawn(const T& prefab, engine::Vec3 position, engine::Quat rotation = engine::Quat::Identity(),
                    engine::SceneObject* parent = nullptr) {
        engine::SceneObject& copy = Spawn(prefab.Owner(), position, rotation, parent);
        return *copy.GetComponent<T>();
    }

    // Deactivates the copy and makes it idle again. Recycling an idle copy does nothing; an
    // object that came from no pool is destroyed, with a warning.
    static void Recycle(engine::SceneObject& instance);
    static void Recycle(engine::Component& component);

    static size_t IdleCount(const engine::SceneObject& prefab);
    static bool IsPooled(const engine::SceneObject& instance);
    // Forgets every pool (a new session in the same process, tests); the copies stay where they are.
    static void Clear();
};

}  // namespace Orvane::TL
