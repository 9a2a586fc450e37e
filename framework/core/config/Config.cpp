/*
 * Turns property trees into typed configuration nodes and shares them between callers. Get finds
 * the tree, returns a live cached node for its path or builds and reads a new one, and falls back
 * to a default node per type when the tree is missing or can't be read. Both caches hold weak
 * references, so a node lives only as long as someone uses it.
 */
#include "framework/core/config/Config.h"

#include "framework/core/logger/Log.h"
#include "framework/core/utility/ReflectionUtility.h"

namespace Strova::Data {

using Utility::ReflectionUtility;

// Only nodes read from the tree depend on its version; the defaults are kept.
void Config::DropStaleCaches() {
    if (_cachedVersion == Version()) return;
    _nodes.clear();
    _cachedVersion = Version();
}

// Callers share one default node per type while any of them holds it.
std::shared_ptr<ConfigNode> Config::Default(std::type_index type, const Factory& make) {
    if (auto live = _defaults[type].lock()) return live;
    auto created = make();
    _defaults[type] = created;
    return created;
}

std::shared_ptr<ConfigNode> Config::Get(std::string_view key, bool container, std::type_index type, const Factory& make,
                                        const Compatible& compatible) {
    DropStaleCaches();
    auto tree = container ? GetContainer(key) : GetPropertyTree(key);
    if (!tree) {
        Log::InfoFormat("Could not find property tree data under {0}. Defaulting values!", key);
        return Default(type, make);
    }
    // Caching goes by the tree's path and not by the requested key, so keys that resolve to the
    // same path share a node.
    const std::string path = tree->Path();
    if (auto it = _nodes.find(path); it != _nodes.end()) {
        if (auto cached = it->second.lock()) {
            if (compatible(cached)) return cached;
            Log::ErrorFormat(
                "Requested property tree as type '{0}' is incompatible with instance cache (type '{1}'). This error "
                "might be caused because an incorrect type or property tree key was selected for getting a "
                "deserialized property tree from Config.",
                ReflectionUtility::GetTypeName(type), ReflectionUtility::GetTypeName(*cached));
            // This node has not been read from the tree and is not cached; the existing entry
            // stays for callers of its own type.
            return make();
        }
    }
    auto node = make();
    try {
        node->ReadFrom(*tree->Node());
    } catch (const nlohmann::json::exception& e) {
        Log::ErrorFormat("Json deserialization exception.\n{0}", std::string(e.what()));
        return Default(type, make);
    } catch (const std::exception& e) {
        Log::ErrorFormat("Error while deserializing config for key {0}:\n{1}\n{2}\n{3}. Defaulting values", key,
                         std::string(e.what()), ReflectionUtility::GetTypeName(type), tree->Path());
        return Default(type, make);
    }
    // Stored only after a complete read, so a failed one leaves nothing behind and the next
    // request tries again.
    _nodes[path] = node;
    return node;
}

std::shared_ptr<ConfigNode> Config::GetDeserializedPropertyTree(const engine::TypeInfo& type, std::string_view key) {
    if (!type.CanCreate() || !engine::TypeRegistry::Global().Implements<ConfigNode>(type)) return nullptr;
    const engine::TypeInfo* info = &type;
    return Get(
        key, false, type.Type(), [info] { return engine::TypeRegistry::Global().Create<ConfigNode>(*info); },
        [info](const std::shared_ptr<ConfigNode>& n) {
            const ConfigNode& node = *n;
            const engine::TypeInfo* cached = engine::TypeRegistry::Global().Find(std::type_index(typeid(node)));
            // A cached node of a derived class can serve a request for its base, but not the other
            // way round. An unregistered class counts as incompatible.
            return cached && engine::TypeRegistry::Global().Implements(*cached, info->Type());
        });
}

}  // namespace Strova::Data
