/*
 * Turns table rows into reward bands grouped by type and draws a random amount from the band that
 * fits a land count. The constructor leaves each group sorted by tile count, and GetCoinAmount
 * relies on that order because it stops at the first band above the land count. Without an
 * explicit count, the lands come from GameData.
 */
#include "game/data/ExtraCoinDatabase.h"

#include <algorithm>

#include "engine/Console.h"
#include "engine/Random.h"
#include "game/data/GameData.h"

int ExtraCoinData::GetRandom() const { return engine::Random::Current().Range(min, max); }

ExtraCoinDatabase::ExtraCoinDatabase() : ExtraCoinDatabase(CSVReader::ReadResource(Path)) {}

ExtraCoinDatabase::ExtraCoinDatabase(const std::vector<CSVRecord>& rows) {
    for (const CSVRecord& r : rows) {
        auto type = static_cast<ExtraCoinType>(r.GetInt("type"));
        _extraCoinDataDictionary[type].push_back({r.GetInt("tile_count"), r.GetInt("min_coin"), r.GetInt("max_coin")});
    }
    // Stable, so of two bands with equal tile counts the earlier row is the one used.
    for (auto& [type, bands] : _extraCoinDataDictionary)
        std::stable_sort(bands.begin(), bands.end(),
                         [](const ExtraCoinData& a, const ExtraCoinData& b) { return a.tileCount < b.tileCount; });
}

const std::vector<ExtraCoinData>* ExtraCoinDatabase::Bands(ExtraCoinType type) const {
    auto it = _extraCoinDataDictionary.find(type);
    return it == _extraCoinDataDictionary.end() || it->second.empty() ? nullptr : &it->second;
}

int ExtraCoinDatabase::GetCoinAmount(ExtraCoinType type) const {
    return GetCoinAmount(type, GameData::Instance().LandCount());
}

int ExtraCoinDatabase::GetCoinAmount(ExtraCoinType type, int lands) const {
    const auto* bands = Bands(type);
    if (!bands) {
        engine::Console::Error("No extra coin data of type " + std::to_string(static_cast<int>(type)) + " exists!");
        return 0;
    }
    // With bands at 5 and 10, 4 lands use the first, 5 lands the second, and 10 or more fall
    // through to the last.
    for (const ExtraCoinData& band : *bands)
        if (band.tileCount > lands) return band.GetRandom();
    return bands->back().GetRandom();
}
