#pragma once
#include <cstdint>

#include "game/data/Vector2Int.h"

enum class TileType : int32_t {
    Water = 0,
    NonType = 1,
    PopIt = 2,
    Store = 3,
    Storage = 4,
    Minigame = 5,
    MinigameUpgrade = 6,
    Teleport = 7,
    Airport = 8,
    CharacterUpgrade = 9,
};

// One land tile of a world, as the tile table describes it.
struct TileData {
    int32_t id = 0;
    int32_t world = 0;
    int32_t islandId = 0;
    int32_t openCoinCount = 0;
    int32_t openLandCount = 0;
    TileType tileType = TileType::Water;
    int32_t typeValue = 0;
    int32_t openRVCount = 0;
    Vector2Int coords;
    int32_t roadId = 0;
};
