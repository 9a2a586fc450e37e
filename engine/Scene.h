#pragma once
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A named set of root objects. The template store is a scene whose objects never run: templates
// (prefabs) are built there and cloned with Instantiate.
class Scene {
public:
    Scene(std::string name, int handle, bool templateStore = false)
        : _name(std::move(name)), _handle(handle), _templateStore(templateStore) {}

    const std::string& Name() const { return _name; }
    int Handle() const { return _handle; }
    bool IsLoaded() const { return _loaded; }
    bool IsTemplateStore() const { return _templateStore; }
    bool IsLoading() const { return _loading; }
    std::vector<SceneObject*> RootObjects() const;

private:
    friend class Scenes;
    std::string _name;
    int _handle;
    bool _templateStore;
    bool _loaded = true;
    bool _loading = false;
};

}  // namespace engine
