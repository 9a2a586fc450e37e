#pragma once
#include <utility>
#include <vector>

#include "engine/Json.h"

// What a tile of a world needs from the saved progress.
struct TileState {
    int id = 0;
    int coinPaid = 0;
    bool isUnlocked = false;
};

// The saved progress of one world: unlocked tiles and coins paid into unfinished purchases,
// both in the order they happened.
struct WorldData {
    int id = 0;
    std::vector<int> unlockedTiles;
    std::vector<std::pair<int, int>> coinPaid;  // tile id → coins paid

    bool IsUnlocked(int tile) const;
    // 0 when nothing was paid.
    int CoinPaidInto(int tile) const;
    void Unlock(int tile);
    void SetCoinPaid(int tile, int amount);
    void RemoveCoinPaid(int tile);

    engine::Json ToJson() const;
    // Tolerant: members of the wrong kind are left out with a warning; repeated tiles kept once.
    static WorldData FromJson(const engine::Json& object);
    // The members present are of their kinds: a list of tile ids, a dictionary tile id → coins.
    static bool HasShape(const engine::Json& object);
};
