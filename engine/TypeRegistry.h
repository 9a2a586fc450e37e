#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// What a class declares about itself beyond its bases: open named values, name lists and
// flags. The meaning of the keys belongs to the code that reads them.
struct TypeMetadata {
    std::map<std::string, std::string, std::less<>> values;
    std::map<std::string, std::vector<std::string>, std::less<>> lists;
    std::set<std::string, std::less<>> flags;

    // Empty when absent.
    const std::string& Value(std::string_view key) const;
    const std::vector<std::string>& List(std::string_view key) const;
    bool HasFlag(std::string_view key) const { return flags.find(key) != flags.end(); }
};

// One registered class or interface.
class TypeInfo {
public:
    const std::string& FullName() const { return _fullName; }
    // Namespace part removed: "A.B.Name" → "Name".
    std::string_view Name() const;
    const std::vector<std::string>& FormerNames() const { return _formerNames; }
    const TypeMetadata& Metadata() const { return _metadata; }
    std::type_index Type() const { return _type; }
    bool IsAbstract() const { return _abstract; }
    bool CanCreate() const { return static_cast<bool>(_factory); }
    // The bases named at registration, in that order.
    std::vector<std::type_index> DirectBases() const;

private:
    friend class TypeRegistry;
    using Caster = std::shared_ptr<void> (*)(const std::shared_ptr<void>&);

    explicit TypeInfo(std::type_index type) : _type(type) {}

    std::string _fullName;
    std::vector<std::string> _formerNames;
    TypeMetadata _metadata;
    std::type_index _type;
    bool _abstract = false;
    std::function<std::shared_ptr<void>()> _factory;  // the object as its own class
    std::vector<std::pair<std::type_index, Caster>> _bases;
};

// Classes by full name: an explicit table stands in for run-time reflection. Each class is
// registered with the interfaces (or base classes) it should be found and created as, its
// earlier names and its metadata. Concrete default-constructible classes get a factory;
// interfaces and abstract classes are registered for their metadata and their own bases.
// Bases are followed transitively through registered types. Lookups are thread safe.
class TypeRegistry {
public:
    static TypeRegistry& Global();

    template <class T, class... Bases>
    const TypeInfo& Register(std::string fullName, std::vector<std::string> formerNames = {},
                             TypeMetadata metadata = {}) {
        std::function<std::shared_ptr<T>()> factory;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            factory = [] { return std::make_shared<T>(); };
        return Register<T, Bases...>(std::move(fullName), std::move(formerNames), std::move(metadata),
                                     std::move(factory));
    }

    // With a factory of its own, for classes that need arguments or wiring.
    template <class T, class... Bases>
    const TypeInfo& Register(std::string fullName, std::vector<std::string> formerNames, TypeMetadata metadata,
                             std::function<std::shared_ptr<T>()> factory) {
        static_assert((std::is_base_of_v<Bases, T> && ...), "every base must be a base class of T");
        auto info = std::unique_ptr<TypeInfo>(new TypeInfo(std::type_index(typeid(T))));
        info->_fullName = std::move(fullName);
        info->_formerNames = std::move(formerNames);
        info->_metadata = std::move(metadata);
        info->_abstract = std::is_abstract_v<T>;
        if (factory) info->_factory = [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); };
        (info->_bases.emplace_back(std::type_index(typeid(Bases)), &Upcast<T, Bases>), ...);
        return Add(std::move(info));
    }

    // Accepts `previousName` for a registered class from now on.
    void AddFormerName(std::string_view currentName, std::string previousName);

    // By current or former full name; an assembly suffix after a top-level comma is ignored
    // ("A.B, Assembly"). Unknown or empty names give null.
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }

    // A new object of the named class, pointing at the class itself; null when the name is
    // unknown or the class cannot be created. A throwing factory's exception propagates.
    std::shared_ptr<void> Create(std::string_view name) const;
    // A new object viewed as I; null unless the class is registered as implementing I.
    template <class I>
    std::shared_ptr<I> Create(std::string_view name) const {
        const TypeInfo* info = Find(name);
        return info ? Create<I>(*info) : nullptr;
    }
    template <class I>
    std::shared_ptr<I> Create(const TypeInfo& info) const {
        if (!info._factory || !Implements(info, std::type_index(typeid(I)))) return nullptr;
        return std::static_pointer_cast<I>(UpcastTo(info, info._factory(), std::type_index(typeid(I))));
    }

    // The type itself counts as implementing itself.
    bool Implements(const TypeInfo& type, std::type_index base) const;
    template <class I>
    bool Implements(const TypeInfo& type) const {
        return Implements(type, std::type_index(typeid(I)));
    }
    // Registered types (besides `base` itself) that implement `base`, in registration order;
    // abstract ones and interfaces only when asked for.
    std::vector<const TypeInfo*> Implementing(std::type_index base, bool includeAbstract = false) const;
    template <class I>
    std::vector<const TypeInfo*> Implementing(bool includeAbstract = false) const {
        return Implementing(std::type_index(typeid(I)), includeAbstract);
    }
    // Every registered base of a type, nearest first, each once.
    std::vector<const TypeInfo*> BasesOf(const TypeInfo& type) const;
    std::vector<const TypeInfo*> All() const;

private:
    template <class T, class B>
    static std::shared_ptr<void> Upcast(const std::shared_ptr<void>& object) {
        return std::static_pointer_cast<B>(std::static_pointer_cast<T>(object));
    }

    const TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    const TypeInfo* FindLocked(std::string_view name) const;
    const TypeInfo* FindLocked(std::type_index type) const;
    bool ImplementsLocked(const TypeInfo& type, std::type_index base) const;
    std::shared_ptr<void> UpcastTo(const TypeInfo& type, std::shared_ptr<void> object, std::type_index base) const;

    mutable std::shared_mutex _mutex;
    std::vector<std::unique_ptr<TypeInfo>> _types;  // registration order
    std::map<std::string, const TypeInfo*, std::less<>> _byName;
    std::map<std::string, const TypeInfo*, std::less<>> _byFormerName;
    std::unordered_map<std::type_index, const TypeInfo*> _byType;
};

}  // namespace engine
