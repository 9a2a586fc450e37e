#pragma once
#include <map>
#include <vector>

#include "game/data/CSVReader.h"
#include "game/data/Database.h"

enum class ExtraCoinType : int32_t { SimpleDimple = 1, GoldenSimpleDimple = 2, GoldenPopIt = 3 };

// One band of a random coin reward: used while the player owns fewer lands than tileCount.
struct ExtraCoinData {
    int32_t tileCount = 0;
    int32_t min = 0;
    int32_t max = 0;

    // Uniform in [min, max); min when the range is empty.
    int GetRandom() const;
};

// Random coin rewards by kind and land count ("GameData/extra_coin").
class ExtraCoinDatabase : public Database {
public:
    static constexpr const char* Path = "GameData/extra_coin";

    ExtraCoinDatabase();
    explicit ExtraCoinDatabase(const std::vector<CSVRecord>& rows);

    // A random amount from the first band whose tile count exceeds the player's lands (else the
    // last band). A kind without bands is a data error: logged, and 0.
    int GetCoinAmount(ExtraCoinType type) const;
    int GetCoinAmount(ExtraCoinType type, int lands) const;

    const std::vector<ExtraCoinData>* Bands(ExtraCoinType type) const;

private:
    std::map<ExtraCoinType, std::vector<ExtraCoinData>> _extraCoinDataDictionary;
};
