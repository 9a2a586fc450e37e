#pragma once
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace Strova {

// Hidden scene objects that native plugins send messages to by name: one per component class
// and name, kept under the persistent "NativeProxyParent". Main thread.
class NativeProxyUtility {
public:
    static constexpr const char* NativeProxyParentName = "NativeProxyParent";

    // Adds one more component to a proxy object being built.
    using ComponentAdder = std::function<engine::Component&(engine::SceneObject&)>;
    template <class C>
    static ComponentAdder Add() {
        return [](engine::SceneObject& object) -> engine::Component& { return object.AddComponent<C>(); };
    }
    template <class T>
    using Initializer = std::function<void(T& proxy, const std::vector<engine::Component*>& components)>;

    template <class T>
    static T& GetOrAddNativeProxy(const std::string& name) {
        return GetOrAddNativeProxy<T>(name, Initializer<T>{}, {});
    }
    template <class T>
    static T& GetOrAddNativeProxy(const std::string& name, std::vector<ComponentAdder> additionalComponents) {
        return GetOrAddNativeProxy<T>(name, Initializer<T>{}, std::move(additionalComponents));
    }
    // An existing proxy is returned as it is; a new one is built inactive (so nothing wakes before
    // the initializer ran), parented at local position zero, then activated.
    template <class T>
    static T& GetOrAddNativeProxy(const std::string& name, const Initializer<T>& initializer,
                                  std::vector<ComponentAdder> additionalComponents) {
        if (T* existing = GetNativeProxy<T>(name)) return *existing;
        engine::SceneObject& object = CreateInactive(name);
        T& proxy = object.AddComponent<T>();
        for (const auto& add : additionalComponents)
            if (add) add(object);
        Store(typeid(T), name, proxy);
        if (initializer) {
            std::vector<engine::Component*> components;
            for (const auto& c : object.Components()) components.push_back(c.get());
            initializer(proxy, components);
        }
        object.SetActive(true);
        return proxy;
    }

    // The registered proxy, or null (also once its object is gone).
    template <class T>
    static T* GetNativeProxy(const std::string& name) {
        return dynamic_cast<T*>(Lookup(typeid(T), name));
    }
    // Unregisters it and destroys its object when that still exists.
    template <class T>
    static void RemoveNativeProxy(const std::string& name) {
        Remove(typeid(T), name);
    }

    // The parent object, made on first use.
    static engine::SceneObject& ProxyParent();

private:
    static engine::SceneObject& CreateInactive(const std::string& name);
    static void Store(std::type_index type, const std::string& name, engine::Component& proxy);
    static engine::Component* Lookup(std::type_index type, const std::string& name);
    static void Remove(std::type_index type, const std::string& name);
};

}  // namespace Strova
