#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/TypeRegistry.h"

namespace Strova::Utility {

// The framework's view of the engine's type registry: classes by (former) full name, created by
// name, and the classes implementing an interface.
class ReflectionUtility {
public:
    using Type = const engine::TypeInfo*;

    // By current full name (an assembly suffix is ignored); null when unknown.
    static Type GetType(std::string_view fullName);
    static bool TryGetType(std::string_view fullName, Type& type);
    template <class T>
    static Type GetType() {
        return engine::TypeRegistry::Global().Find<T>();
    }
    // Current or earlier names. A generic name (with an arity mark) must name its assembly:
    // throws ArgumentException otherwise. Empty names give null.
    static Type GetTypeIncludingFormerNames(std::string_view typeName);
    static void AddFormerTypeName(std::string_view currentName, std::string previousName);

    // A new object of the named class, or null when there is no such class or it cannot be made.
    static std::shared_ptr<void> CreateInstance(std::string_view typeName);
    template <class I>
    static std::shared_ptr<I> CreateInstanceAs(std::string_view typeName) {
        Type type = GetTypeIncludingFormerNames(typeName);
        return type ? engine::TypeRegistry::Global().Create<I>(*type) : nullptr;
    }
    template <class I>
    static std::shared_ptr<I> CreateInstanceAs(Type type) {
        return type ? engine::TypeRegistry::Global().Create<I>(*type) : nullptr;
    }

    // Registered classes implementing base (base itself only when asked).
    static std::vector<Type> GetInheritingTypes(std::type_index base, bool includeAbstract = false,
                                                bool includeInterfaces = false, bool includeBaseType = false);
    template <class Base>
    static std::vector<Type> GetInheritingTypes(bool includeAbstract = false, bool includeInterfaces = false) {
        return GetInheritingTypes(std::type_index(typeid(Base)), includeAbstract, includeInterfaces);
    }
    static bool InheritsOrImplements(Type type, std::type_index base);
    static bool InheritsOrImplements(Type type, Type base);

    // The registered full name of a type, else its demangled C++ name with "::" written ".".
    static std::string GetTypeName(std::type_index type);
    template <class T>
    static std::string GetTypeName() {
        return GetTypeName(std::type_index(typeid(T)));
    }
    template <class T>
    static std::string GetTypeName(const T& object) {
        return GetTypeName(std::type_index(typeid(object)));
    }
};

}  // namespace Strova::Utility
