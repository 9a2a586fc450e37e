#pragma once
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/Console.h"
#include "game/data/Database.h"
#include "game/tl/TypeName.h"

// Every table of the game, by its own concrete type. Filled once at boot, then only read.
class DatabaseCenter {
public:
    // Keeps the first table registered under T; a second one is refused with a logged error.
    template <class T>
    static void Register(std::shared_ptr<T> table) {
        static_assert(std::is_base_of_v<Database, T>, "tables derive from Database");
        auto [it, added] = Tables().try_emplace(std::type_index(typeid(T)), std::move(table));
        if (!added) engine::Console::Error("DB of type " + Orvane::TL::TypeName<T>() + " was already registered!");
    }

    // The table registered under exactly T, or null with a logged error.
    template <class T>
    static T* Get() {
        static_assert(std::is_base_of_v<Database, T>, "tables derive from Database");
        auto& tables = Tables();
        auto it = tables.find(std::type_index(typeid(T)));
        if (it == tables.end()) {
            engine::Console::Error("No DB of type " + Orvane::TL::TypeName<T>() + " exists!");
            return nullptr;
        }
        return static_cast<T*>(it->second.get());
    }

    template <class T>
    static bool Has() {
        return Tables().count(std::type_index(typeid(T))) > 0;
    }

    // Forgets every table (a new session in the same process, tests).
    static void Clear() { Tables().clear(); }

private:
    static std::map<std::type_index, std::shared_ptr<Database>>& Tables() {
        static std::map<std::type_index, std::shared_ptr<Database>> tables;
        return tables;
    }
};
