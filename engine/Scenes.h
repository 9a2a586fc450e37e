#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Event.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace engine {

class Component;

// Owns every scene and scene object. Scenes are built by functions registered by name and loaded
// additively: a load finishes in the inbound phase of the next frame, where the new objects wake
// and enable, and then SceneLoaded is raised (before any of them starts).
class Scenes {
public:
    using Builder = std::function<void(Scene&)>;

    Scenes();
    ~Scenes();
    static Scenes& Current();

    void Register(const std::string& name, Builder build);
    bool IsRegistered(const std::string& name) const { return _builders.count(name) > 0; }
    std::shared_ptr<AsyncOperation> LoadAdditiveAsync(const std::string& name);
    // Builds the registered scene at once (tests, the boot scene).
    Scene* LoadNow(const std::string& name);
    Scene& CreateScene(const std::string& name);
    Scene* GetSceneByName(const std::string& name) const;
    Scene& ActiveScene() const { return *_active; }
    // Every scene but the template store, in creation order.
    std::vector<Scene*> AllScenes() const {
        std::vector<Scene*> out;
        for (auto& s : _scenes)
            if (!s->IsTemplateStore()) out.push_back(s.get());
        return out;
    }
    void SetActiveScene(Scene& scene) { _active = &scene; }
    Scene& TemplateStore() { return *_templates; }
    Event<Scene&> SceneLoaded;

    // New root object in the active scene, or a child of parent (in the parent's scene).
    SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    // A template root (never runs) to be cloned by Instantiate.
    SceneObject& CreateTemplate(std::string name);
    // Clones the hierarchy under parent (local pose kept), remapping references that point inside it.
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    void PersistAcrossLoads(SceneObject& object);
    void MoveToScene(SceneObject& root, Scene& scene);

    // Deferred to the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(SceneObject& object);

    // Loaded (running) scenes only: active objects unless asked otherwise.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : _objects) {
            if (!o || !Searchable(*o, includeInactive)) continue;
            if (auto* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : _objects) {
            if (!o || !Searchable(*o, includeInactive)) continue;
            for (T* c : o->GetComponents<T>()) out.push_back(c);
        }
        return out;
    }
    // Calls f(component) for every component the finds above look at, in their order: one pass
    // for a caller that looks for several types at once.
    template <class F> void ForEachComponent(bool includeInactive, F&& f) const {
        for (auto& o : _objects) {
            if (!o || !Searchable(*o, includeInactive)) continue;
            for (auto& c : o->Components()) f(*c);
        }
    }
    SceneObject* FindByName(std::string_view name, bool includeInactive = false) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    std::vector<SceneObject*> ObjectsOf(const Scene& scene) const;
    size_t ObjectCount() const { return _objects.size(); }

    // Engine internals.
    void FinishPendingLoads();
    void RunDestroys();
    void DestroyAll();
    void Adopt(std::unique_ptr<SceneObject> object);
    void OnComponentAttached(Component& c);

private:
    bool Searchable(const SceneObject& o, bool includeInactive) const {
        return !o._destroyPending && !o.GetScene().IsTemplateStore() && (includeInactive || o.ActiveInHierarchy());
    }
    SceneObject& CloneTree(const SceneObject& src, SceneObject* parent, std::map<const Object*, Object*>& map,
                           std::vector<SceneObject*>& created);
    // Takes a live component out of the running scene: disabled, routines stopped, destroyed, unregistered.
    static void Retire(Component& c);
    void DestroyTree(SceneObject& root);
    void ActivateLoaded(const std::vector<SceneObject*>& objects);

    std::map<std::string, Builder> _builders;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active = nullptr;
    Scene* _templates = nullptr;
    Scene* _persistent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _objects;  // creation order
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
    };
    std::vector<PendingLoad> _pendingLoads;
    std::vector<ObjectId> _destroyObjects;
    std::vector<ObjectId> _destroyComponents;
    int _nextHandle = 1;
};

}  // namespace engine
