/*
 * Reads and edits a JSON tree through slash-separated keys. A view holds a shared pointer to the
 * root and its own path, and looks its node up again on each access, so it follows later edits and
 * can find its node gone. Reads go through Find, and keyed writes go through Parent, which yields
 * the object that holds the last part. A successful write ends in Changed, which raises the
 * version and the event for the whole tree.
 */
#include "framework/core/config/PropertyTree.h"

#include <charconv>

namespace Strova::Data {

namespace {
// The whole part must be a decimal number: 12 gives 12, while 1a, -1, an empty part and a number
// too large for size_t give no index.
std::optional<size_t> Index(const std::string& part) {
    size_t value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
    return value;
}

// Whether a part is a name or an index depends on the node, not on the part: 0 is looked up as a
// member name in an object and as a position in a list. A plain value has no children.
const engine::Json* Child(const engine::Json& node, const std::string& part) {
    if (node.is_object()) {
        auto it = node.find(part);
        return it == node.end() ? nullptr : &*it;
    }
    if (node.is_array()) {
        auto i = Index(part);
        return i && *i < node.size() ? &node[*i] : nullptr;
    }
    return nullptr;
}
}  // namespace

PropertyTree::PropertyTree() : _root(std::make_shared<Root>()) {}

PropertyTree::PropertyTree(engine::Json root) : _root(std::make_shared<Root>()) {
    // The root has to be an object, because writes by key start from it; other JSON is replaced by
    // an empty object.
    _root->json = root.is_object() ? std::move(root) : engine::Json::object();
}

// Empty parts are dropped, so a//b/ gives a and b, and an empty key gives no parts and therefore
// means the view itself.
std::vector<std::string> PropertyTree::SplitKey(std::string_view key) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= key.size()) {
        size_t slash = key.find('/', start);
        if (slash == std::string_view::npos) slash = key.size();
        if (slash > start) parts.emplace_back(key.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

std::vector<std::string> PropertyTree::Full(std::string_view key) const {
    std::vector<std::string> parts = _path;
    for (auto& p : SplitKey(key)) parts.push_back(std::move(p));
    return parts;
}

std::string PropertyTree::Path() const {
    std::string out;
    for (const auto& p : _path) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

// The pointer leads into the live tree, so do not keep it across a change.
const engine::Json* PropertyTree::Find(const std::vector<std::string>& parts) const {
    const engine::Json* node = &_root->json;
    for (const auto& part : parts) {
        node = Child(*node, part);
        if (!node) return nullptr;
    }
    return node;
}

engine::Json* PropertyTree::FindMutable(const std::vector<std::string>& parts) {
    // The cast is sound because the JSON in Root is not const; Find only adds const on the way
    // out.
    return const_cast<engine::Json*>(Find(parts));
}

engine::Json* PropertyTree::Parent(const std::vector<std::string>& parts, bool create) {
    if (parts.empty()) return nullptr;
    engine::Json* node = &_root->json;
    // The loop stops before the last part: for a/b/c it walks a and b and returns the object at b.
    for (size_t i = 0; i + 1 < parts.size(); i++) {
        const std::string& part = parts[i];
        if (node->is_array()) {
            auto index = Index(part);
            // List items are not created on the way, so the index must exist already.
            if (!index || *index >= node->size()) return nullptr;
            node = &(*node)[*index];
            continue;
        }
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) {
            if (!create) return nullptr;
            // Once one part had to be created, those after it are missing too and are created as
            // well. A walk that fails has therefore added nothing.
            node = &(*node)[part];
            *node = engine::Json::object();
        } else {
            node = &*it;
        }
    }
    // A list as the direct parent is refused, so keyed writes and removals change members of
    // objects, not items of lists.
    return node->is_object() ? node : nullptr;
}

const engine::Json* PropertyTree::Node() const { return Find(_path); }

engine::Json PropertyTree::ToJson() const {
    const engine::Json* node = Node();
    return node ? *node : engine::Json();
}

bool PropertyTree::ContainsKey(std::string_view key) const { return Find(Full(key)) != nullptr; }

std::string PropertyTree::GetProperty(std::string_view key, std::string_view defaultValue) const {
    const engine::Json* node = Find(Full(key));
    // The default stands in for a missing key and for an object or list. A member that is present
    // but null still goes through TextForm.
    if (!node || node->is_object() || node->is_array()) return std::string(defaultValue);
    return engine::TextForm(*node);
}

std::optional<PropertyTree> PropertyTree::View(std::string_view key, bool list) const {
    auto parts = Full(key);
    const engine::Json* node = Find(parts);
    // The kind is checked only when the view is made; a later change can replace the node by
    // another kind or remove it.
    if (!node || (list ? !node->is_array() : !node->is_object())) return std::nullopt;
    return PropertyTree(_root, std::move(parts));
}

std::optional<PropertyTree> PropertyTree::GetPropertyTree(std::string_view key) const { return View(key, false); }

std::optional<PropertyTree> PropertyTree::GetContainer(std::string_view key) const { return View(key, true); }

std::map<std::string, std::string> PropertyTree::Properties() const {
    std::map<std::string, std::string> out;
    const engine::Json* node = Node();
    if (!node || !node->is_object()) return out;
    for (auto it = node->begin(); it != node->end(); ++it)
        if (!it->is_object() && !it->is_array()) out.emplace(it.key(), engine::TextForm(*it));
    return out;
}

std::vector<std::string> PropertyTree::MemberNames(bool lists) const {
    std::vector<std::string> out;
    const engine::Json* node = Node();
    if (!node || !node->is_object()) return out;
    for (auto it = node->begin(); it != node->end(); ++it)
        if (lists ? it->is_array() : it->is_object()) out.push_back(it.key());
    return out;
}

std::vector<std::string> PropertyTree::PropertyTreeNames() const { return MemberNames(false); }

std::vector<std::string> PropertyTree::ContainerNames() const { return MemberNames(true); }

bool PropertyTree::HasSequentialLayout() const {
    const engine::Json* node = Node();
    return node && node->is_array();
}

bool PropertyTree::Put(std::string_view key, engine::Json value) {
    auto parts = Full(key);
    engine::Json* parent = Parent(parts, true);
    // An empty key on the root has no parts, so Parent returns null and parts.back() is not
    // reached. On a view, an empty key replaces the view's own node.
    if (!parent) return false;
    (*parent)[parts.back()] = std::move(value);
    Changed();
    return true;
}

// The value is stored as a JSON string even if it looks like a number or a boolean: 5 becomes the
// string 5.
bool PropertyTree::AddProperty(std::string_view key, std::string_view value) {
    return !ContainsKey(key) && Put(key, std::string(value));
}

void PropertyTree::AddOrUpdateProperty(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool PropertyTree::RemoveProperty(std::string_view key) {
    auto parts = Full(key);
    engine::Json* parent = Parent(parts, false);
    // Removing a key that does not exist raises no event and keeps the version, so caches built on
    // it stay valid.
    if (!parent || parent->erase(parts.back()) == 0) return false;
    Changed();
    return true;
}

bool PropertyTree::AddPropertyTree(std::string_view key, engine::Json tree) {
    return tree.is_object() && !ContainsKey(key) && Put(key, std::move(tree));
}

bool PropertyTree::AddContainer(std::string_view key, engine::Json list) {
    return list.is_array() && !ContainsKey(key) && Put(key, std::move(list));
}

// Listeners are notified even if the patch leaves the values as they were. A view whose node is
// gone ignores the patch.
void PropertyTree::Update(const engine::Json& patch) {
    engine::Json* node = FindMutable(_path);
    if (!node || !patch.is_object()) return;
    node->merge_patch(patch);
    Changed();
}

void PropertyTree::Replace(engine::Json content) {
    if (_path.empty()) {
        // The root stays an object here as well; a view below it takes any kind of JSON.
        _root->json = content.is_object() ? std::move(content) : engine::Json::object();
    } else {
        engine::Json* node = FindMutable(_path);
        if (!node) return;
        *node = std::move(content);
    }
    Changed();
}

void PropertyTree::Changed() {
    // The version rises before the event, so a listener that compares versions already sees that
    // its data is stale.
    _root->version++;
    _root->changed.Raise();
}

}  // namespace Strova::Data
