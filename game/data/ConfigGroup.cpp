/*
 * Keeps configuration values in three separate maps, one per kind, each created by its first
 * write. The adders all go through Put and the getters through Existing, so creating a table and
 * refusing an absent one are each handled in one place. The kinds are independent: the same key
 * added as an int and as a float makes two entries.
 */
#include "game/data/ConfigGroup.h"

#include <stdexcept>

#include "engine/Console.h"

namespace {
// A repeated key replaces the earlier value: adding "a" as 1 and then as 2 leaves 2.
template <class T>
void Put(std::unique_ptr<std::map<std::string, T, std::less<>>>& table, const std::string& key, T value) {
    if (!table) table = std::make_unique<std::map<std::string, T, std::less<>>>();
    table->insert_or_assign(key, std::move(value));
}

template <class Table>
const Table& Existing(const std::unique_ptr<Table>& table, const char* kind) {
    if (!table) throw std::out_of_range(std::string("the config group has no ") + kind + " entries");
    return *table;
}
}  // namespace

void ConfigGroup::AddInt(const std::string& key, int value) { Put(_intTable, key, value); }
void ConfigGroup::AddFloat(const std::string& key, float value) { Put(_floatTable, key, value); }
void ConfigGroup::AddString(const std::string& key, std::string value) { Put(_stringTable, key, std::move(value)); }

int ConfigGroup::GetInt(std::string_view key) const {
    const auto& table = Existing(_intTable, "int");
    auto it = table.find(key);
    if (it != table.end()) return it->second;
    engine::Console::Error("Key not found!! : " + std::string(key) + ". return 0");
    return 0;
}

float ConfigGroup::GetFloat(std::string_view key) const {
    const auto& table = Existing(_floatTable, "float");
    auto it = table.find(key);
    if (it != table.end()) return it->second;
    engine::Console::Error("Key not found!! : " + std::string(key) + ". return 0");
    return 0;
}

std::optional<std::string> ConfigGroup::GetString(std::string_view key) const {
    const auto& table = Existing(_stringTable, "string");
    auto it = table.find(key);
    if (it != table.end()) return it->second;
    engine::Console::Error("Key not found!! : " + std::string(key) + ". return null");
    // Keeps a missing key distinct from a stored empty string.
    return std::nullopt;
}
