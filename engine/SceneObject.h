#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Component;
class Scene;

namespace detail {
// dynamic_cast<T*>(c), with whether the component's class converts to T remembered per class: a
// cast that fails walks the class's whole hierarchy, and scans over many components fail nearly
// every time.
template <class T, class C>
T* ComponentAs(C* c) {
    struct Seen {
        const std::type_info* type;
        bool converts;
    };
    thread_local std::array<Seen, 64> seen{};
    const std::type_info* type = &typeid(*c);
    Seen& s = seen[(reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58];
    if (s.type != type) s = {type, dynamic_cast<T*>(c) != nullptr};
    return s.converts ? dynamic_cast<T*>(c) : nullptr;
}
}  // namespace detail

// A named node of a scene: a transform, components in the order they were added, a tag and a
// layer. Lookups by type accept interfaces (a dynamic_cast scan over the components); the last
// few types looked up are remembered until the components change.
class SceneObject : public Object {
public:
    SceneObject(std::string name, Scene* scene);
    SceneObject(const SceneObject&) = delete;
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return *_scene; }
    int Layer() const { return _layer; }
    void SetLayer(int layer, bool recursive = false);
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    template <class T> T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const Found& f : _found)
            if (f.type == type) return static_cast<T*>(f.component);
        T* found = nullptr;
        for (auto& c : _components)
            if ((found = detail::ComponentAs<T>(c.get()))) break;
        _found[_foundNext] = {type, found};
        _foundNext = (_foundNext + 1) % _found.size();
        return found;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then the ancestors; inactive objects only when asked.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &_transform; t; t = t->Parent()) {
            const SceneObject& o = t->Owner();
            if (!includeInactive && !o._activeInHierarchy) continue;
            if (auto* c = o.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    // Depth first, self first, children in order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* c = GetComponent<T>()) return c;
        for (Transform* child : _transform.Children())
            if (auto* c = child->Owner().GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // The contact events (Component::ContactEvent bits) some component here may still implement;
    // at times more than that (one found out since it was worked out), never fewer.
    uint8_t HeardContacts() const;

    // Called by Transform::SetParent.
    void OnParentChanged();

private:
    friend class Scenes;
    friend class Engine;
    friend class Component;
    friend class Transform;

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
        for (Transform* child : _transform.Children())
            child->Owner().CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy();
    void RemoveComponent(Component* c);
    void SetSceneOfTree(Scene* scene);
    void NoticePoseChange() {  // sets the flags of the components that watch the pose
        for (bool* flag : _watchFlags)
            if (flag) *flag = true;
        for (bool* flag : _moreWatchFlags) *flag = true;
    }
    void Watch(bool* flag, bool watch);

    void ForgetFound() {  // after the components changed
        _found = {};
        _heardKnown = false;
    }


    Transform _transform;
    Scene* _scene;  // kept equal to the root's along the whole tree
    std::vector<std::unique_ptr<Component>> _components;
    struct Found {
        const std::type_info* type = nullptr;
        void* component = nullptr;  // the T* GetComponent<T> gave
    };
    mutable std::array<Found, 2> _found;
    mutable size_t _foundNext = 0;
    mutable uint8_t _heard = 0;
    mutable bool _heardKnown = false;
    // The flags of the components that watch the pose (see Component::WatchPose), kept here so a
    // write reaches them without looking at every component.
    bool* _watchFlags[2] = {nullptr, nullptr};
    std::vector<bool*> _moreWatchFlags;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
};

}  // namespace engine
