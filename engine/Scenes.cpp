/*
 * Owns the scenes and their objects, and drives objects from creation or cloning through waking to
 * destruction. Objects sit in one flat list in creation order, and a scene's contents are found by
 * filtering that list. A new component is registered and, if its object is active, woken at once;
 * during a load it waits for ActivateLoaded, and in the template store it never goes live. Destroy
 * only marks and queues ids, which RunDestroys later works through, while DestroyImmediate goes
 * straight to DestroyTree.
 */
#include "engine/Scenes.h"

#include <algorithm>
#include <unordered_set>

#include "engine/CallbackGuard.h"
#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Scheduler.h"

namespace engine {

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : Engine::Current().GetScenes().ObjectsOf(*this))
        if (!o->GetTransform().Parent()) out.push_back(o);
    return out;
}

Scenes& Scenes::Current() { return Engine::Current().GetScenes(); }

// The raw pointers stay valid as more scenes are added, because each Scene has its own heap
// allocation and only the owning pointers move when the vector grows.
Scenes::Scenes() {
    _scenes.push_back(std::make_unique<Scene>("Main", _nextHandle++));
    _active = _scenes.back().get();
    _scenes.push_back(std::make_unique<Scene>("Templates", _nextHandle++, true));
    _templates = _scenes.back().get();
    _scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad", _nextHandle++));
    _persistent = _scenes.back().get();
}

Scenes::~Scenes() { DestroyAll(); }

void Scenes::Register(const std::string& name, Builder build) { _builders[name] = std::move(build); }

Scene& Scenes::CreateScene(const std::string& name) {
    _scenes.push_back(std::make_unique<Scene>(name, _nextHandle++));
    return *_scenes.back();
}

// Names need not be unique; the scene created first wins. The template store is not found by name.
Scene* Scenes::GetSceneByName(const std::string& name) const {
    for (auto& s : _scenes)
        if (s->Name() == name && !s->IsTemplateStore()) return s.get();
    return nullptr;
}

// Only queues the load: the scene is built in FinishPendingLoads. An unregistered name is refused
// here with a null operation.
std::shared_ptr<AsyncOperation> Scenes::LoadAdditiveAsync(const std::string& name) {
    if (!IsRegistered(name)) {
        Console::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    _pendingLoads.push_back({name, op});
    return op;
}

Scene* Scenes::LoadNow(const std::string& name) {
    auto it = _builders.find(name);
    if (it == _builders.end()) {
        Console::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    Scene& scene = CreateScene(name);
    // Objects appended from this index on may come from the builder; the scene test below leaves
    // out those it placed in another scene.
    size_t firstNew = _objects.size();
    Scene* previousActive = _active;
    scene._loading = true;
    // Parentless objects are created in _active, so this sends the builder's objects to the new
    // scene. The loading flag meanwhile holds back their callbacks.
    _active = &scene;
    it->second(scene);
    _active = previousActive;
    scene._loading = false;
    // Gathered in full before activation, since a callback may append to _objects. Every built
    // object exists by the time the first Wake runs.
    std::vector<SceneObject*> built;
    for (size_t i = firstNew; i < _objects.size(); ++i)
        if (_objects[i] && &_objects[i]->GetScene() == &scene) built.push_back(_objects[i].get());
    ActivateLoaded(built);
    return &scene;
}

void Scenes::FinishPendingLoads() {
    // The queue is taken out first, so a load requested by a builder or callback waits for the
    // next call instead of changing the list being walked.
    auto loads = std::move(_pendingLoads);
    _pendingLoads.clear();
    for (auto& load : loads) {
        Scene* scene = LoadNow(load.name);
        if (load.op) load.op->Finish();
        if (scene) SceneLoaded.Raise(*scene);
    }
}

void Scenes::ActivateLoaded(const std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects) {
        // By index, with the size read each time, because callbacks may add components. Activity
        // is tested per component, as an earlier callback may have switched the object off.
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (!c->_live || c->_destroyPending || !o->ActiveInHierarchy()) continue;
            c->Wake();
            if (c->_enabled && o->ActiveInHierarchy()) c->Enable();
        }
    }
}

void Scenes::Adopt(std::unique_ptr<SceneObject> object) { _objects.push_back(std::move(object)); }

SceneObject& Scenes::Create(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name), parent ? parent->_scene : _active);
    SceneObject& ref = *obj;
    _objects.push_back(std::move(obj));
    // The links are set directly, without SetParent: a new object has no components or children to
    // notify. Its own flag starts true, so its activity is simply the parent's.
    if (parent) {
        ref._transform._parent = &parent->_transform;
        parent->_transform._children.push_back(&ref._transform);
        ref._activeInHierarchy = parent->_activeInHierarchy;
    }
    return ref;
}

SceneObject& Scenes::CreateTemplate(std::string name) {
    auto obj = std::make_unique<SceneObject>(std::move(name), _templates);
    SceneObject& ref = *obj;
    _objects.push_back(std::move(obj));
    return ref;
}

void Scenes::OnComponentAttached(Component& c) {
    SceneObject& o = c.Owner();
    Scene& scene = o.GetScene();
    // Template components never become live, so no callbacks run for them and Retire passes over
    // them.
    if (scene.IsTemplateStore()) return;
    c._live = true;
    Engine::Current().RegisterComponent(c);
    if (scene.IsLoading() || !o.ActiveInHierarchy()) return;  // wakes when the load finishes / at activation
    c.Wake();
    if (c._enabled && o.ActiveInHierarchy() && !c._destroyPending) c.Enable();
}

// Copies parent before children and records each original and its copy in `map`, which Instantiate
// uses to redirect references. Components are added directly rather than through Attach, so none
// wakes while the tree is incomplete or its references still aim at the originals.
SceneObject& Scenes::CloneTree(const SceneObject& src, SceneObject* parent, std::map<const Object*, Object*>& map,
                               std::vector<SceneObject*>& created) {
    auto obj = std::make_unique<SceneObject>(src.name, parent ? parent->_scene : _active);
    SceneObject& o = *obj;
    _objects.push_back(std::move(obj));
    created.push_back(&o);
    map[&src] = &o;
    o.tag = src.tag;
    o._layer = src._layer;
    o._activeSelf = src._activeSelf;
    o._transform._localPosition = src._transform._localPosition;
    o._transform._localRotation = src._transform._localRotation;
    o._transform._localScale = src._transform._localScale;
    if (parent) {
        o._transform._parent = &parent->_transform;
        parent->_transform._children.push_back(&o._transform);
    }
    for (auto& comp : src._components) {
        std::unique_ptr<Component> copy = comp->Clone();
        // A component without a copy gets no map entry, so references to it keep their old target.
        if (!copy) continue;
        map[comp.get()] = copy.get();
        copy->_owner = &o;
        o._components.push_back(std::move(copy));
        o.ForgetFound();
    }
    for (Transform* child : src._transform.Children()) CloneTree(child->Owner(), &o, map, created);
    return o;
}

SceneObject& Scenes::Instantiate(const SceneObject& original, SceneObject* parent) {
    std::map<const Object*, Object*> map;
    std::vector<SceneObject*> created;
    SceneObject* root;
    {
        RefBase::CloneScope scope;
        root = &CloneTree(original, parent, map, created);
        // References into the cloned tree are turned to the matching copies; those aimed outside
        // it find no entry and stay as they are.
        for (RefBase* r : scope.refs) {
            auto it = map.find(r->RawTarget());
            if (it != map.end()) r->Retarget(it->second);
        }
    }
    // `created` lists parents before children, so the parent's value is already settled. Under an
    // inactive root, a child with _activeSelf true comes out inactive.
    for (SceneObject* o : created) {
        Transform* p = o->_transform.Parent();
        o->_activeInHierarchy = o->_activeSelf && (!p || p->Owner()._activeInHierarchy);
    }
    Scene& scene = root->GetScene();
    if (scene.IsTemplateStore()) return *root;
    // All copies are live and registered before the first callback runs, so one copy's Wake can
    // already meet the others.
    for (SceneObject* o : created)
        for (auto& c : o->_components) {
            c->_live = true;
            Engine::Current().RegisterComponent(*c);
        }
    if (scene.IsLoading()) return *root;
    ActivateLoaded(created);
    return *root;
}

void Scenes::MoveToScene(SceneObject& root, Scene& scene) {
    // A whole tree shares one scene, so the object must leave its parent before its scene changes.
    if (root._transform.Parent()) root._transform.SetParent(nullptr, true);
    root.SetSceneOfTree(&scene);
}

void Scenes::PersistAcrossLoads(SceneObject& object) { MoveToScene(object._transform.Root().Owner(), *_persistent); }

void Scenes::Destroy(SceneObject& object) {
    if (object._destroyPending) return;
    object._destroyPending = true;
    // Queues the id, not a pointer, so RunDestroys can skip an object that has gone in the
    // meantime. The flag set above makes repeated requests do nothing.
    _destroyObjects.push_back(object.Id());
}

void Scenes::Destroy(Component& component) {
    if (component._destroyPending) return;
    component._destroyPending = true;
    component.RefreshRunning();
    _destroyComponents.push_back(component.Id());
}

void Scenes::DestroyImmediate(SceneObject& object) { DestroyTree(object); }

namespace {
void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.GetTransform().Children()) Collect(c->Owner(), out);
}
}  // namespace

// Takes a component out of service: disable first, then stop its scheduled work, then OnDestroy,
// and only then unregister it. OnDestroy is kept for components that were woken. Clearing _live
// last makes a later call do nothing, so the destroy paths may overlap.
void Scenes::Retire(Component& c) {
    if (!c._live) return;
    c._destroyPending = true;
    c.RefreshRunning();
    Engine& engine = Engine::Current();
    c.Disable();
    engine.GetScheduler().StopAllOf(c);
    if (c._woken) GuardCallback(c, "OnDestroy", [&c] { c.OnDestroy(); });
    engine.UnregisterComponent(c);
    c._live = false;
}

// Retires every component while the whole tree is still linked and allocated, so callbacks can
// reach their relatives. Only then is the root cut from its parent, the tree marked destroyed and
// its memory released.
void Scenes::DestroyTree(SceneObject& root) {
    std::vector<SceneObject*> tree;
    Collect(root, tree);
    for (SceneObject* o : tree) {
        o->_destroyPending = true;
        // By index: OnDestroy may add components.
        for (size_t i = 0; i < o->_components.size(); ++i) Retire(*o->_components[i]);
    }
    if (Transform* p = root._transform.Parent()) {
        auto& siblings = p->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root._transform), siblings.end());
        root._transform._parent = nullptr;
    }
    // The set lets one pass over _objects drop the whole tree, and the remaining objects keep
    // their creation order.
    std::unordered_set<const SceneObject*> doomed(tree.begin(), tree.end());
    for (SceneObject* o : tree) {
        for (auto& c : o->_components) c->MarkDestroyed();
        o->MarkDestroyed();
    }
    _objects.erase(std::remove_if(_objects.begin(), _objects.end(),
                                  [&](const std::unique_ptr<SceneObject>& p) { return doomed.count(p.get()) > 0; }),
                   _objects.end());
}

void Scenes::RunDestroys() {
    // Destroys requested by OnDestroy run in the same pass.
    while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
        // Moved out so that requests made by callbacks fill a fresh queue for the next turn of the
        // loop. Components go before objects in each turn.
        auto comps = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (ObjectId id : comps) {
            auto* c = dynamic_cast<Component*>(Object::Find(id));
            if (!c) continue;
            Retire(*c);
            c->MarkDestroyed();
            // Must come last, as it frees the component.
            c->Owner().RemoveComponent(c);
        }
        auto objs = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (ObjectId id : objs) {
            auto* o = dynamic_cast<SceneObject*>(Object::Find(id));
            if (o) DestroyTree(*o);
        }
    }
}

void Scenes::DestroyAll() {
    if (_objects.empty()) return;
    // Reverse creation order, like a quitting app: every live component hears disable and destroy.
    for (size_t i = _objects.size(); i-- > 0;) {
        SceneObject* o = _objects[i].get();
        if (!o) continue;
        for (size_t k = 0; k < o->_components.size(); ++k) Retire(*o->_components[k]);
    }
    // With the list moved out, searches during teardown find nothing. All links are cut before the
    // first object is freed, so no transform is left pointing at a freed neighbour.
    auto objects = std::move(_objects);
    _objects.clear();
    for (auto& o : objects) {
        o->_transform._children.clear();
        o->_transform._parent = nullptr;
    }
    objects.clear();
}

// Scans in creation order, so among objects of the same name the oldest searchable one is
// returned.
SceneObject* Scenes::FindByName(std::string_view name, bool includeInactive) const {
    for (auto& o : _objects)
        if (o && o->name == name && Searchable(*o, includeInactive)) return o.get();
    return nullptr;
}

SceneObject* Scenes::FindWithTag(std::string_view tag) const {
    for (auto& o : _objects)
        if (o && o->tag == tag && Searchable(*o, false)) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scenes::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : _objects)
        if (o && o->tag == tag && Searchable(*o, false)) out.push_back(o.get());
    return out;
}

// Objects waiting for destruction are left out, and so RootObjects omits them too.
std::vector<SceneObject*> Scenes::ObjectsOf(const Scene& scene) const {
    std::vector<SceneObject*> out;
    for (auto& o : _objects)
        if (o && &o->GetScene() == &scene && !o->_destroyPending) out.push_back(o.get());
    return out;
}

}  // namespace engine
