/*
 * Keeps one table of proxy components by class and name, plus a handle to their common parent
 * object. The header's templates look a proxy up, build it on an inactive child of that parent and
 * store it here.
 */
#include "framework/core/NativeProxyUtility.h"

#include "engine/Engine.h"
#include "engine/Scenes.h"

namespace Strova {

namespace {
// Handles go stale when their object dies (or its engine ends), so lookups see that.
std::map<std::type_index, std::map<std::string, engine::Ref<engine::Component>>> proxies;
engine::Ref<engine::SceneObject> nativeProxyParent;
}  // namespace

engine::SceneObject& NativeProxyUtility::ProxyParent() {
    // A parent that has died yields null here, so a new one is made and the handle replaced.
    if (engine::SceneObject* parent = nativeProxyParent.Get()) return *parent;
    engine::Scenes& scenes = engine::Engine::Current().GetScenes();
    engine::SceneObject& parent = scenes.Create(NativeProxyParentName);
    scenes.PersistAcrossLoads(parent);
    parent.GetTransform().SetPosition({0, 0, 0});
    parent.GetTransform().SetRotation(engine::Quat::Identity());
    nativeProxyParent = &parent;
    return parent;
}

engine::SceneObject& NativeProxyUtility::CreateInactive(const std::string& name) {
    engine::SceneObject& parent = ProxyParent();
    engine::SceneObject& object = engine::Engine::Current().GetScenes().Create(name, &parent);
    object.SetActive(false);
    object.GetTransform().SetLocalPosition({0, 0, 0});
    return object;
}

void NativeProxyUtility::Store(std::type_index type, const std::string& name, engine::Component& proxy) {
    proxies[type][name] = &proxy;
}

engine::Component* NativeProxyUtility::Lookup(std::type_index type, const std::string& name) {
    auto& byName = proxies[type];
    auto it = byName.find(name);
    if (it == byName.end()) return nullptr;
    engine::Component* proxy = it->second.Get();
    // The entry outlived its object; dropping it lets the caller register a new proxy under the
    // same name.
    if (!proxy) byName.erase(it);
    return proxy;
}

void NativeProxyUtility::Remove(std::type_index type, const std::string& name) {
    auto& byName = proxies[type];
    auto it = byName.find(name);
    if (it == byName.end()) return;
    // Read the pointer before erasing, since the handle lives in the erased entry.
    engine::Component* proxy = it->second.Get();
    byName.erase(it);
    // Destroys the whole owning object, so the additional components go with the proxy.
    if (proxy && engine::Engine::HasCurrent()) engine::Engine::Current().GetScenes().Destroy(proxy->Owner());
}

}  // namespace Strova
