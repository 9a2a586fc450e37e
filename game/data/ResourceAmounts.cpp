/*
 * Keeps amounts in a plain list searched from the front, which preserves insertion order for
 * saving; a lookup costs one pass over the kinds.
 */
#include "game/data/ResourceAmounts.h"

#include "engine/SaveJson.h"

const int* ResourceAmounts::Find(std::string_view kind) const {
    for (const auto& [name, amount] : _entries)
        if (name == kind) return &amount;
    return nullptr;
}

int ResourceAmounts::Get(std::string_view kind) const {
    const int* amount = Find(kind);
    return amount ? *amount : 0;
}

// A new kind goes at the end and may move the whole list, so don't hold this reference, or a
// pointer from Find, across another addition.
int& ResourceAmounts::operator[](std::string_view kind) {
    for (auto& [name, amount] : _entries)
        if (name == kind) return amount;
    return _entries.emplace_back(std::string(kind), 0).second;
}

engine::Json ResourceAmounts::ToJson() const { return engine::SaveJson::Dictionary(_entries); }

ResourceAmounts ResourceAmounts::FromJson(const engine::Json& object, std::string_view what) {
    ResourceAmounts out;
    // Set overwrites an existing name, so a repeated one would keep its first position and its
    // last amount.
    for (auto& [name, amount] : engine::SaveJson::Entries<std::string, int>(object, what)) out.Set(name, amount);
    return out;
}

bool ResourceAmounts::HasShape(const engine::Json& value) {
    return value.is_object() &&
           engine::SaveJson::IsDictionaryOf<std::string>(value, [](const engine::Json& v) { return engine::SaveJson::Is<int>(v); });
}
