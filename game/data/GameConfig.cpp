/*
 * Sorts table records into groups and answers each lookup by finding the group, then handing the
 * key to it. A missing group throws here and a missing kind throws in ConfigGroup, while a missing
 * key is only logged there. GetFloatOrZero turns those exceptions into a logged 0.
 */
#include "game/data/GameConfig.h"

#include <stdexcept>

#include "engine/Console.h"
#include "game/data/DatabaseCenter.h"

GameConfig::GameConfig() : GameConfig(CSVReader::ReadResource(Path)) {}

GameConfig::GameConfig(const std::vector<CSVRecord>& records) {
    for (const CSVRecord& record : records) {
        // Creates the group on its first record, so the records of a group need not be adjacent.
        ConfigGroup& group = _configGroups[record.GetString("conf_group")];
        const std::string& key = record.GetString("conf_key");
        const std::string& type = record.GetString("conf_type");
        // The declared type picks the table, but the cell must have parsed to match: "int" with
        // 1.5 throws TableError, while "float" with 2 is stored as 2.0.
        if (type == "int") group.AddInt(key, record.GetInt("conf_value"));
        else if (type == "float") group.AddFloat(key, record.GetFloat("conf_value"));
        else group.AddString(key, record.GetString("conf_value"));
    }
}

const ConfigGroup& GameConfig::Group(std::string_view group) const {
    auto it = _configGroups.find(group);
    if (it == _configGroups.end()) throw std::out_of_range("the game config has no group '" + std::string(group) + "'");
    return it->second;
}

int GameConfig::GetInt(std::string_view group, std::string_view key) const { return Group(group).GetInt(key); }
float GameConfig::GetFloat(std::string_view group, std::string_view key) const { return Group(group).GetFloat(key); }
std::optional<std::string> GameConfig::GetString(std::string_view group, std::string_view key) const {
    return Group(group).GetString(key);
}

float GameConfig::GetFloatOrZero(std::string_view group, std::string_view key) {
    // Has goes first because Get logs its own error for a missing table, which would report the
    // same problem twice.
    const GameConfig* config = DatabaseCenter::Has<GameConfig>() ? DatabaseCenter::Get<GameConfig>() : nullptr;
    if (!config) {
        engine::Console::Error("No game config to read " + std::string(group) + "/" + std::string(key) + " from; 0 is used");
        return 0;
    }
    try {
        return config->GetFloat(group, key);
    } catch (const std::exception& e) {
        engine::Console::Error("Reading " + std::string(group) + "/" + std::string(key) + " failed (" + e.what() +
                               "); 0 is used");
        return 0;
    }
}
