#pragma once
#include "game/data/Database.h"

class GameConfig;

// NPC helper speeds from the game configuration, read again on every call.
class HelperDatabase : public Database {
public:
    // Keeps the registered GameConfig; throws TableError when there is none.
    HelperDatabase();
    explicit HelperDatabase(const GameConfig& config) : _gameConfig(&config) {}

    // "npc"/"speed_default" × 100.
    float GetDefaultSpeed() const;
    // "npc"/"speed_upgrade_value": the speed added per level, as a fraction of the default.
    float GetSpeedIncrementPercentage() const;
    float GetSpeedPercentage(int level) const { return 1 + GetSpeedIncrementPercentage() * static_cast<float>(level); }
    float GetSpeed(int level) const { return GetDefaultSpeed() * GetSpeedPercentage(level); }

private:
    const GameConfig* _gameConfig;
};
