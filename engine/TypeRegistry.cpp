/*
 * Keeps one owned record per registered class and finds it by current name, former name or C++
 * type. Add checks a new record against the name and type tables before storing it, and the stored
 * pointers then serve the lookups and the walks over base classes. Methods that touch the tables
 * lock the mutex, shared for reading and exclusive for adding. The helpers ending in Locked expect
 * it to be held already, since one thread must not lock a std::shared_mutex twice. Factories run
 * with no registry lock held.
 */
#include "engine/TypeRegistry.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace engine {

namespace {

// "A.B, Assembly" → "A.B"; commas inside generic brackets belong to the name.
std::string_view WithoutAssembly(std::string_view name) {
    // Counts open brackets, so only a comma at depth 0 cuts. In "L[[A.B, X]], Y" the first comma
    // is at depth 2 and stays, the second is at depth 0, and the result is "L[[A.B, X]]". The
    // result is a view into the caller's text and must not outlive it.
    int depth = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '[') ++depth;
        else if (name[i] == ']') --depth;
        else if (name[i] == ',' && depth == 0) {
            name = name.substr(0, i);
            break;
        }
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    return name;
}

}  // namespace

const std::string& TypeMetadata::Value(std::string_view key) const {
    // A static, so the reference returned for a missing key stays valid after the call.
    static const std::string empty;
    auto it = values.find(key);
    return it == values.end() ? empty : it->second;
}

const std::vector<std::string>& TypeMetadata::List(std::string_view key) const {
    static const std::vector<std::string> empty;
    auto it = lists.find(key);
    return it == lists.end() ? empty : it->second;
}

std::string_view TypeInfo::Name() const {
    // A name without a dot is returned whole. The view points into _fullName and lives as long as
    // this record.
    std::string_view name = _fullName;
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

std::vector<std::type_index> TypeInfo::DirectBases() const {
    std::vector<std::type_index> out;
    out.reserve(_bases.size());
    for (const auto& [type, caster] : _bases) out.push_back(type);
    return out;
}

TypeRegistry& TypeRegistry::Global() {
    // Built on the first call, so classes can be registered from static initialisers in any order.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    std::unique_lock lock(_mutex);
    if (info->_fullName.empty()) throw std::logic_error("a registered type needs a full name");
    // All checks come before the first change to a table, so a registration refused by one of
    // these exceptions leaves the registry as it was.
    const TypeInfo* sameType = FindLocked(info->_type);
    auto named = _byName.find(info->_fullName);
    if (sameType) {
        // Registering the same class under the same name again (a second start-up in one
        // process) keeps the first registration.
        if (named != _byName.end() && named->second == sameType) return *sameType;
        throw std::logic_error("type registered twice under different names: '" + sameType->_fullName + "' and '" +
                               info->_fullName + "'");
    }
    if (named != _byName.end()) throw std::logic_error("type name registered twice: '" + info->_fullName + "'");

    // Taken before the move empties info. The pointer stays good when _types grows, because only
    // the owning pointers move and not the records.
    const TypeInfo* added = info.get();
    _types.push_back(std::move(info));
    _byName.emplace(added->_fullName, added);
    _byType.emplace(added->_type, added);
    // emplace does not overwrite: a former name claimed by two classes stays with the one
    // registered first.
    for (const std::string& former : added->_formerNames) _byFormerName.emplace(former, added);
    return *added;
}

void TypeRegistry::AddFormerName(std::string_view currentName, std::string previousName) {
    std::unique_lock lock(_mutex);
    auto it = _byName.find(WithoutAssembly(currentName));
    if (it == _byName.end()) throw std::logic_error("no registered type '" + std::string(currentName) + "'");
    // The tables hold const pointers, but Register created the record as non-const, so it may be
    // changed here under the exclusive lock.
    TypeInfo& info = const_cast<TypeInfo&>(*it->second);
    if (std::find(info._formerNames.begin(), info._formerNames.end(), previousName) == info._formerNames.end())
        info._formerNames.push_back(previousName);
    // The list above took a copy because the string is moved here. As in Add, an earlier claim to
    // the same former name wins.
    _byFormerName.emplace(std::move(previousName), &info);
}

const TypeInfo* TypeRegistry::FindLocked(std::string_view name) const {
    name = WithoutAssembly(name);
    if (name.empty()) return nullptr;
    // Current names come first, so a class that now bears a name hides another that used to have
    // it.
    if (auto it = _byName.find(name); it != _byName.end()) return it->second;
    if (auto it = _byFormerName.find(name); it != _byFormerName.end()) return it->second;
    return nullptr;
}

const TypeInfo* TypeRegistry::FindLocked(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    std::shared_lock lock(_mutex);
    return FindLocked(name);
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    std::shared_lock lock(_mutex);
    return FindLocked(type);
}

std::shared_ptr<void> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* info = Find(name);
    // Find has released its lock by now, so a factory may itself use the registry.
    if (!info || !info->_factory) return nullptr;
    return info->_factory();
}

bool TypeRegistry::ImplementsLocked(const TypeInfo& type, std::type_index base) const {
    if (type._type == base) return true;
    for (const auto& [direct, caster] : type._bases) {
        // Tested before the lookup, so a base counts even if it was never registered itself. Only
        // the search further up needs a record for the direct base.
        if (direct == base) return true;
        if (const TypeInfo* registered = FindLocked(direct); registered && ImplementsLocked(*registered, base))
            return true;
    }
    return false;
}

bool TypeRegistry::Implements(const TypeInfo& type, std::type_index base) const {
    std::shared_lock lock(_mutex);
    return ImplementsLocked(type, base);
}

std::shared_ptr<void> TypeRegistry::UpcastTo(const TypeInfo& type, std::shared_ptr<void> object,
                                             std::type_index base) const {
    std::shared_lock lock(_mutex);
    const TypeInfo* current = &type;
    // Walk down one registered path to the base; Implements() said one exists.
    while (current->_type != base) {
        const TypeInfo* next = nullptr;
        for (const auto& [direct, caster] : current->_bases) {
            if (direct == base) return caster(object);
            const TypeInfo* registered = FindLocked(direct);
            if (registered && ImplementsLocked(*registered, base)) {
                object = caster(object);
                next = registered;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return object;
}

std::vector<const TypeInfo*> TypeRegistry::Implementing(std::type_index base, bool includeAbstract) const {
    std::shared_lock lock(_mutex);
    std::vector<const TypeInfo*> out;
    for (const auto& type : _types) {
        if (type->_type == base || (type->_abstract && !includeAbstract)) continue;
        if (ImplementsLocked(*type, base)) out.push_back(type.get());
    }
    return out;
}

std::vector<const TypeInfo*> TypeRegistry::BasesOf(const TypeInfo& type) const {
    std::shared_lock lock(_mutex);
    std::vector<const TypeInfo*> out;
    // Goes level by level: next collects the bases of the current frontier, which puts nearer ones
    // first. A base reached by two routes is kept once, at its nearest level, and unregistered
    // bases are left out along with anything above them.
    std::vector<const TypeInfo*> frontier{&type};
    while (!frontier.empty()) {
        std::vector<const TypeInfo*> next;
        for (const TypeInfo* t : frontier) {
            for (const auto& [direct, caster] : t->_bases) {
                const TypeInfo* registered = FindLocked(direct);
                if (registered && std::find(out.begin(), out.end(), registered) == out.end()) {
                    out.push_back(registered);
                    next.push_back(registered);
                }
            }
        }
        frontier = std::move(next);
    }
    return out;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::shared_lock lock(_mutex);
    std::vector<const TypeInfo*> out;
    out.reserve(_types.size());
    for (const auto& type : _types) out.push_back(type.get());
    return out;
}

}  // namespace engine
