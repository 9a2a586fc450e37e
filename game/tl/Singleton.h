#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "game/tl/TypeName.h"

namespace Orvane::TL {

// One component of type T for the whole session: the one already in the loaded scenes, or else
// a new object "T (Singleton)" that survives scene loads. The cached instance reads as empty once
// its object is destroyed, so the next call finds or creates another.
template <class T>
class Singleton : public engine::Component {
public:
    static T& Instance() {
        if (T* cached = _instance.Get()) return *cached;
        engine::Scenes& scenes = engine::Scenes::Current();
        T* found = scenes.FindObjectOfType<T>();
        if (!found) {
            engine::SceneObject& object = scenes.Create(TypeName<T>() + " (Singleton)");
            found = &object.template AddComponent<T>();
            scenes.PersistAcrossLoads(object);
        }
        _instance = engine::Ref<T>(found);
        return *found;
    }
    // The cached instance, without finding or creating one.
    static T* Existing() { return _instance.Get(); }

private:
    static inline engine::Ref<T> _instance;
};

}  // namespace Orvane::TL
