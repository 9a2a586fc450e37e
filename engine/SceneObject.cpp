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

Scene& SceneObject::GetScene() const {
    const SceneObject* root = this;
    while (root->_transform.Parent()) root = &root->_transform.Parent()->Owner();
    return *root->_scene;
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
    Engine::Current().GetScenes().OnComponentAttached(ref);
}

void SceneObject::RemoveComponent(Component* c) {
    auto it = std::find_if(_components.begin(), _components.end(), [&](auto& p) { return p.get() == c; });
    if (it != _components.end()) _components.erase(it);
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void SceneObject::OnParentChanged() {
    if (Transform* p = _transform.Parent()) _scene = p->Owner()._scene;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    Transform* parent = _transform.Parent();
    bool now = _activeSelf && (!parent || parent->Owner()._activeInHierarchy);
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    Scene& scene = GetScene();
    bool running = !scene.IsTemplateStore() && !scene.IsLoading() && !_destroyPending;
    if (running) {
        // Index loops: a callback may add components or children.
        for (size_t i = 0; i < _components.size(); ++i) {
            Component* c = _components[i].get();
            if (!c->_live || c->_destroyPending) continue;
            if (now) {
                c->Wake();
                if (c->_enabled && _activeInHierarchy) c->Enable();
            } else {
                c->Disable();
                Engine::Current().GetScheduler().StopAllOf(*c);
            }
            if (_activeInHierarchy != now) return;  // the callback flipped us back; that call did the rest
        }
    }
    std::vector<Transform*> children = _transform.Children();
    for (Transform* child : children) child->Owner().RefreshActiveInHierarchy();
}

}  // namespace engine
