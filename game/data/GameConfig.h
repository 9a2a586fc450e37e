#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/CSVReader.h"
#include "game/data/ConfigGroup.h"
#include "game/data/Database.h"

// The general key-value table "GameData/game_config": entries by group, key and kind.
// Lookups in a group that does not exist throw std::out_of_range (the caller is aborted).
class GameConfig : public Database {
public:
    static constexpr const char* Path = "GameData/game_config";

    // Reads the shipped table; throws TableError on a missing resource or a cell of the wrong kind.
    GameConfig();
    explicit GameConfig(const std::vector<CSVRecord>& records);

    int GetInt(std::string_view group, std::string_view key) const;
    float GetFloat(std::string_view group, std::string_view key) const;
    std::optional<std::string> GetString(std::string_view group, std::string_view key) const;

    bool HasGroup(std::string_view group) const { return _configGroups.find(group) != _configGroups.end(); }

    // The registered table's float for a component's start: a missing table, group or key is
    // logged and reads as 0 instead of aborting the caller.
    static float GetFloatOrZero(std::string_view group, std::string_view key);

private:
    const ConfigGroup& Group(std::string_view group) const;

    std::map<std::string, ConfigGroup, std::less<>> _configGroups;
};
