/*
 * Keeps a node's derived state in step with its tree: its scene, its activity in the hierarchy and
 * the caches built from its components. SetActive and a parent change both lead to
 * RefreshActiveInHierarchy, which settles one node, calls its live components and then descends to
 * the children. Attaching or removing a component drops the caches, which are filled again on
 * demand.
 */
#include "engine/SceneObject.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Scenes.h"
#include "engine/Scheduler.h"

namespace engine {

SceneObject::SceneObject(std::string n, Scene* scene) : name(std::move(n)), _transform(*this), _scene(scene) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetSceneOfTree(Scene* scene) {
    _scene = scene;
    for (Transform* c : _transform.Children()) c->Owner().SetSceneOfTree(scene);
}

// Two flags fit in the inline slots and a third goes to the overflow list. The pointers are
// borrowed and written through on pose changes, so a flag must be unwatched before its memory goes
// away.
void SceneObject::Watch(bool* flag, bool watch) {
    for (bool*& slot : _watchFlags)
        if (slot == (watch ? nullptr : flag)) {
            slot = watch ? flag : nullptr;
            return;
        }
    if (watch) _moreWatchFlags.push_back(flag);
    else _moreWatchFlags.erase(std::remove(_moreWatchFlags.begin(), _moreWatchFlags.end(), flag), _moreWatchFlags.end());
}

void SceneObject::SetLayer(int layer, bool recursive) {
    _layer = layer;
    if (recursive)
        for (Transform* c : _transform.Children()) c->Owner().SetLayer(layer, true);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->_owner = this;
    Component& ref = *c;
    _components.push_back(std::move(c));
    // The caches go before the scene hears of the component, because its Wake may already look
    // components up.
    ForgetFound();
    Engine::Current().GetScenes().OnComponentAttached(ref);
}

void SceneObject::RemoveComponent(Component* c) {
    auto it = std::find_if(_components.begin(), _components.end(), [&](auto& p) { return p.get() == c; });
    if (it != _components.end()) _components.erase(it);
    ForgetFound();
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void SceneObject::OnParentChanged() {
    // A tree taken off its parent stays in the scene it was in.
    if (Transform* p = _transform.Parent(); p && p->Owner()._scene != _scene) SetSceneOfTree(p->Owner()._scene);
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    Transform* parent = _transform.Parent();
    bool now = _activeSelf && (!parent || parent->Owner()._activeInHierarchy);
    // Children depend only on this result and their own flag, so no change here means none below.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    for (auto& c : _components) c->RefreshRunning();
    Scene& scene = GetScene();
    bool running = !scene.IsTemplateStore() && !scene.IsLoading() && !_destroyPending;
    if (running) {
        // Index loops: a callback may add components or children.
        for (size_t i = 0; i < _components.size(); ++i) {
            Component* c = _components[i].get();
            if (!c->_live || c->_destroyPending) continue;
            if (now) {
                c->Wake();
                // Wake may have disabled the component or deactivated the object, so both are
                // checked again.
                if (c->_enabled && _activeInHierarchy) c->Enable();
            } else {
                c->Disable();
                Engine::Current().GetScheduler().StopAllOf(*c);
            }
            if (_activeInHierarchy != now) return;  // the callback flipped us back; that call did the rest
        }
    }
    // Works on a copy, since callbacks further down may change the child list.
    std::vector<Transform*> children = _transform.Children();
    for (Transform* child : children) child->Owner().RefreshActiveInHierarchy();
}

uint8_t SceneObject::HeardContacts() const {
    if (!_heardKnown) {
        _heard = 0;
        // A clear bit in _unusedEvents means the event may be heard. Masks 0x01 and 0x03 give 0xFE
        // | 0xFC = 0xFE, so only bit 0 is unheard.
        for (const auto& c : _components) _heard |= static_cast<uint8_t>(~c->_unusedEvents);
        _heardKnown = true;
    }
    return _heard;
}

}  // namespace engine
