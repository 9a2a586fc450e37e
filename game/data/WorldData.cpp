/*
 * Keeps one world's progress in two short lists that are searched from the front, and converts
 * them to and from JSON. FromJson passes the saved entries through Unlock and SetCoinPaid, so
 * loading obeys the same one-entry-per-tile rule as play. HasShape judges a saved object without
 * building anything from it.
 */
#include "game/data/WorldData.h"

#include <algorithm>

#include "engine/SaveJson.h"

bool WorldData::IsUnlocked(int tile) const {
    return std::find(unlockedTiles.begin(), unlockedTiles.end(), tile) != unlockedTiles.end();
}

int WorldData::CoinPaidInto(int tile) const {
    for (const auto& [id, paid] : coinPaid)
        if (id == tile) return paid;
    return 0;
}

void WorldData::Unlock(int tile) {
    if (!IsUnlocked(tile)) unlockedTiles.push_back(tile);
}

// The amount replaces the stored one and is not added to it: 30 followed by 50 leaves 50. A known
// tile keeps its place in the list.
void WorldData::SetCoinPaid(int tile, int amount) {
    for (auto& [id, paid] : coinPaid)
        if (id == tile) {
            paid = amount;
            return;
        }
    coinPaid.emplace_back(tile, amount);
}

void WorldData::RemoveCoinPaid(int tile) {
    std::erase_if(coinPaid, [tile](const auto& entry) { return entry.first == tile; });
}

engine::Json WorldData::ToJson() const {
    engine::Json out = engine::Json::object();
    out["id"] = id;
    out["unlockedTiles"] = engine::SaveJson::Array(unlockedTiles);
    out["coinPaid"] = engine::SaveJson::Dictionary(coinPaid);
    return out;
}

WorldData WorldData::FromJson(const engine::Json& object) {
    using namespace engine::SaveJson;
    WorldData world;
    world.id = Member(object, "id", 0);
    for (int tile : Items<int>(Child(object, "unlockedTiles"), "unlockedTiles")) world.Unlock(tile);
    // A tile that comes up twice keeps its first place and its last amount.
    for (auto& [tile, paid] : Entries<int, int>(Child(object, "coinPaid"), "coinPaid")) world.SetCoinPaid(tile, paid);
    return world;
}

bool WorldData::HasShape(const engine::Json& object) {
    using namespace engine::SaveJson;
    auto isInt = [](const engine::Json& v) { return Is<int>(v); };
    // The object test comes first, so the member checks run only on an object.
    return object.is_object() && MemberIs(object, "id", isInt) &&
           MemberIs(object, "unlockedTiles", [&](const engine::Json& v) { return IsArrayOf(v, isInt); }) &&
           MemberIs(object, "coinPaid", [&](const engine::Json& v) { return IsDictionaryOf<int>(v, isInt); });
}
