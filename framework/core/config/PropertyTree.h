#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Json.h"

namespace Strova::Data {

// A tree of named values read from JSON. Keys are paths whose parts are separated by "/" (a part
// may hold dots: "core.default_pp_screen" is one part); inside a container a part may be an
// index. A sub-tree is a view into the same tree, so it sees later changes of it. Main thread.
class PropertyTree {
public:
    // An empty tree.
    PropertyTree();
    explicit PropertyTree(engine::Json root);
    virtual ~PropertyTree() = default;

    // False for a view whose node no longer exists.
    bool Exists() const { return Node() != nullptr; }
    // The path of this view from the root ("" for the root).
    std::string Path() const;
    // The JSON at this view (null when it does not exist).
    const engine::Json* Node() const;
    engine::Json ToJson() const;

    bool ContainsKey(std::string_view key) const;
    // The text form of a value (strings as they are, booleans "True"/"False", numbers invariant).
    std::string GetProperty(std::string_view key, std::string_view defaultValue = {}) const;
    std::optional<PropertyTree> GetPropertyTree(std::string_view key) const;
    std::optional<PropertyTree> GetContainer(std::string_view key) const;

    // The direct members by kind: values, object sub-trees, list-like containers.
    std::map<std::string, std::string> Properties() const;
    std::vector<std::string> PropertyTreeNames() const;
    std::vector<std::string> ContainerNames() const;
    // True when this node is a list.
    bool HasSequentialLayout() const;

    // Adds a value; false when the key exists already or a part on its way is a value.
    bool AddProperty(std::string_view key, std::string_view value);
    void AddOrUpdateProperty(std::string_view key, std::string_view value);
    bool RemoveProperty(std::string_view key);
    bool AddPropertyTree(std::string_view key, engine::Json tree);
    bool AddContainer(std::string_view key, engine::Json list);
    bool RemovePropertyTree(std::string_view key) { return RemoveProperty(key); }
    bool RemoveContainer(std::string_view key) { return RemoveProperty(key); }

    // Merges a patch object into this node: members replace, objects merge, null removes.
    void Update(const engine::Json& patch);
    // Replaces this node's content.
    void Replace(engine::Json content);

    // Raised after any change anywhere in the tree.
    engine::Event<>& ObjectChanged() const { return _root->changed; }
    // Counts the changes of the whole tree, so derived caches can tell they are stale.
    uint64_t Version() const { return _root->version; }

private:
    struct Root {
        engine::Json json = engine::Json::object();
        engine::Event<> changed;
        uint64_t version = 0;
    };
    PropertyTree(std::shared_ptr<Root> root, std::vector<std::string> path) : _root(std::move(root)), _path(std::move(path)) {}

    static std::vector<std::string> SplitKey(std::string_view key);
    const engine::Json* Find(const std::vector<std::string>& parts) const;
    engine::Json* FindMutable(const std::vector<std::string>& parts);
    // The parent object of the key's last part, created along the way; null when a part is a value.
    engine::Json* Parent(const std::vector<std::string>& parts, bool create);
    std::vector<std::string> Full(std::string_view key) const;
    // The view at key when it is an object, or a list when list is true.
    std::optional<PropertyTree> View(std::string_view key, bool list) const;
    // The direct members that are objects, or lists when lists is true.
    std::vector<std::string> MemberNames(bool lists) const;
    // Sets the key's value, creating the objects on its way; false when a part on the way is a value.
    bool Put(std::string_view key, engine::Json value);
    void Changed();

    std::shared_ptr<Root> _root;
    std::vector<std::string> _path;
};

}  // namespace Strova::Data
