/*
 * Turns two "npc" settings into helper speeds, fetched through a configuration pointer that is
 * resolved once, at construction, and is not owned here.
 */
#include "game/data/HelperDatabase.h"

#include "game/data/DatabaseCenter.h"
#include "game/data/GameConfig.h"
#include "game/data/TableError.h"

namespace {
const GameConfig& RegisteredConfig() {
    const GameConfig* config = DatabaseCenter::Get<GameConfig>();
    if (!config) throw TableError("HelperDatabase needs the GameConfig table, which is not registered");
    return *config;
}
}  // namespace

HelperDatabase::HelperDatabase() : _gameConfig(&RegisteredConfig()) {}

// A configured 0.03 gives 3; with an increment of 0.1, GetSpeed(2) is then 3 × 1.2 = 3.6.
float HelperDatabase::GetDefaultSpeed() const { return _gameConfig->GetFloat("npc", "speed_default") * 100; }

float HelperDatabase::GetSpeedIncrementPercentage() const { return _gameConfig->GetFloat("npc", "speed_upgrade_value"); }
