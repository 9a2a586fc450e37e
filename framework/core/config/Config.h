#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/TypeRegistry.h"
#include "framework/core/config/ConfigNode.h"
#include "framework/core/config/PropertyTree.h"

namespace Strova::Data {

// The whole framework configuration. Nodes are read once per sub-tree and shared while someone
// holds them (the caches are weak); a node that the configuration lacks is its class's defaults,
// one object per class while it lives. A change of the tree drops every cached node.
class Config : public PropertyTree {
public:
    Config() = default;
    explicit Config(engine::Json root) : PropertyTree(std::move(root)) {}
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    template <class T>
    std::shared_ptr<T> GetDeserializedPropertyTree(std::string_view key) { return Deserialized<T>(key, false); }
    // By a registered node class; null when the class is unknown or is no ConfigNode.
    std::shared_ptr<ConfigNode> GetDeserializedPropertyTree(const engine::TypeInfo& type, std::string_view key);

    // The same for list-like containers: the node reads the whole list.
    template <class T>
    std::shared_ptr<T> GetDeserializedContainer(std::string_view key) { return Deserialized<T>(key, true); }

private:
    using Factory = std::function<std::shared_ptr<ConfigNode>()>;
    using Compatible = std::function<bool(const std::shared_ptr<ConfigNode>&)>;

    template <class T>
    std::shared_ptr<T> Deserialized(std::string_view key, bool container) {
        static_assert(std::is_base_of_v<ConfigNode, T>, "configuration nodes derive from ConfigNode");
        return std::static_pointer_cast<T>(
            Get(key, container, typeid(T), [] { return std::make_shared<T>(); },
                [](const std::shared_ptr<ConfigNode>& n) { return dynamic_cast<T*>(n.get()) != nullptr; }));
    }

    std::shared_ptr<ConfigNode> Get(std::string_view key, bool container, std::type_index type, const Factory& make,
                                    const Compatible& compatible);
    std::shared_ptr<ConfigNode> Default(std::type_index type, const Factory& make);
    void DropStaleCaches();

    std::map<std::string, std::weak_ptr<ConfigNode>> _nodes;  // by sub-tree path
    std::unordered_map<std::type_index, std::weak_ptr<ConfigNode>> _defaults;
    uint64_t _cachedVersion = 0;
};

}  // namespace Strova::Data
