/*
 * Looks up, creates and lists classes through the engine's global type registry, which holds all
 * the state used here. Lookups by name come in two kinds: one accepts current names only, the
 * other also former names and is the one object creation goes through. Types that were never
 * registered can still be given a readable name from their C++ type information.
 */
#include "framework/core/utility/ReflectionUtility.h"

#include <cxxabi.h>

#include <cstdlib>

#include "framework/core/ExceptionTypes.h"

namespace Strova::Utility {

namespace {
engine::TypeRegistry& Registry() { return engine::TypeRegistry::Global(); }

// "A.B, Assembly" → "A.B"; commas inside generic brackets belong to the name.
std::string_view WithoutAssembly(std::string_view name) {
    // Bracket depth tells a separating comma from one inside type arguments: in "A`1[[B, X]], Y"
    // the first comma is at depth 2 and is passed over, the second is at depth 0 and cuts the name
    // to "A`1[[B, X]]".
    int depth = 0;
    for (size_t i = 0; i < name.size(); i++) {
        if (name[i] == '[') depth++;
        else if (name[i] == ']') depth--;
        else if (name[i] == ',' && depth == 0) {
            name = name.substr(0, i);
            break;
        }
    }
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    return name;
}
bool HasAssemblyPart(std::string_view name) { return WithoutAssembly(name).size() != name.size(); }
}  // namespace

ReflectionUtility::Type ReflectionUtility::GetType(std::string_view fullName) {
    // The registry's lookup may also answer for a former name, so the found type's own name is
    // compared with the requested one, stripped of its assembly.
    Type type = Registry().Find(fullName);
    // Former names are a separate lookup; a current name never resolves through them.
    if (type && type->FullName() != WithoutAssembly(fullName)) return nullptr;
    return type;
}

bool ReflectionUtility::TryGetType(std::string_view fullName, Type& type) {
    type = GetType(fullName);
    return type != nullptr;
}

ReflectionUtility::Type ReflectionUtility::GetTypeIncludingFormerNames(std::string_view typeName) {
    if (typeName.empty()) return nullptr;
    const bool generic = typeName.find('`') != std::string_view::npos;
    // "A`1" throws, while "A`1, X" and "A`1[[B, X]]" go on to the lookup. Names without the arity
    // mark are not checked.
    if (generic && !typeName.ends_with("]]") && !HasAssemblyPart(typeName))
        throw ArgumentException("Invalid type name exception for type '" + std::string(typeName) +
                                "'. Generic types names are required to have assembly name specified");
    return Registry().Find(typeName);
}

void ReflectionUtility::AddFormerTypeName(std::string_view currentName, std::string previousName) {
    Registry().AddFormerName(currentName, std::move(previousName));
}

std::shared_ptr<void> ReflectionUtility::CreateInstance(std::string_view typeName) {
    Type type = GetTypeIncludingFormerNames(typeName);
    // Creation uses the resolved type's current name, so a former name also yields an object.
    return type ? Registry().Create(type->FullName()) : nullptr;
}

std::vector<ReflectionUtility::Type> ReflectionUtility::GetInheritingTypes(std::type_index base, bool includeAbstract,
                                                                           bool includeInterfaces, bool includeBaseType) {
    std::vector<Type> out;
    // A base that is not registered has no entry to add and is left out without an error.
    if (includeBaseType)
        if (Type self = Registry().Find(base)) out.push_back(self);
    for (Type t : Registry().Implementing(base, includeAbstract || includeInterfaces)) out.push_back(t);
    return out;
}

bool ReflectionUtility::InheritsOrImplements(Type type, std::type_index base) {
    return type && Registry().Implements(*type, base);
}

bool ReflectionUtility::InheritsOrImplements(Type type, Type base) { return base && InheritsOrImplements(type, base->Type()); }

std::string ReflectionUtility::GetTypeName(std::type_index type) {
    if (Type t = Registry().Find(type)) return t->FullName();
    int status = 0;
    // The demangler allocates its result with malloc, so it is copied into a string and then
    // released with free. On failure the pointer is null, which free accepts, and the raw name is
    // used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    std::string out;
    for (size_t i = 0; i < name.size(); i++) {
        // Both colons are consumed for one dot, so "A::B" becomes "A.B"; a single colon is kept.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            i++;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace Strova::Utility
