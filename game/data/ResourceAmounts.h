#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Json.h"

// Amounts by resource-kind name, in the order the kinds were first added (saved in that order).
class ResourceAmounts {
public:
    using Entry = std::pair<std::string, int>;

    // The amount, 0 when the kind has no entry.
    int Get(std::string_view kind) const;
    bool Contains(std::string_view kind) const { return Find(kind) != nullptr; }
    // The entry, created with 0 when missing.
    int& operator[](std::string_view kind);
    void Set(std::string_view kind, int amount) { (*this)[kind] = amount; }
    const int* Find(std::string_view kind) const;

    size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    void Clear() { _entries.clear(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

    // A JSON object name → amount; entries that are not integers are left out with a warning.
    engine::Json ToJson() const;
    static ResourceAmounts FromJson(const engine::Json& object, std::string_view what);
    // An object of integer amounts (what FromJson reads without leaving anything out).
    static bool HasShape(const engine::Json& value);

    bool operator==(const ResourceAmounts&) const = default;

private:
    std::vector<Entry> _entries;
};
