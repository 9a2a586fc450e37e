#pragma once
#include "engine/Json.h"
#include "game/data/ResourceAmounts.h"

// The player's totals, saved under "resources".
struct ResourcesCollected {
    int coins = 7;
    int diamonds = 0;
    int lands = 0;
    ResourceAmounts resources;

    // A new game's record: every kind of the registered ResourcesDatabase at 0, in its order.
    static ResourcesCollected NewGame();

    engine::Json ToJson() const;
    // Members that are missing or of the wrong kind keep the values of `defaults`.
    static ResourcesCollected FromJson(const engine::Json& object, const ResourcesCollected& defaults);
    // An object whose members present are of their kinds.
    static bool HasShape(const engine::Json& value);

    bool operator==(const ResourcesCollected&) const = default;
};
