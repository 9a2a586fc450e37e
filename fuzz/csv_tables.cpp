// A tuning table: read, then built into the tables the boot makes from it. A table the game
// cannot start with is a TableError (the boot shows it), never a crash.
#include "FuzzSupport.h"
#include "game/data/CSVReader.h"
#include "game/data/ExtraCoinDatabase.h"
#include "game/data/GameConfig.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/data/TableError.h"
#include "game/data/TileDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        std::vector<CSVRecord> records = CSVReader::Read(fuzz::Text(data, size), "fuzz");
        for (const CSVRecord& record : records)
            for (const std::string& column : record.Header().names)
                if (const CSVCell* cell = record.Find(column)) (void)cell->index();
        auto guard = [](auto&& build) {
            try {
                build();
            } catch (const TableError&) {
            }
        };
        guard([&] { GameConfig config(records); });
        guard([&] { ExtraCoinDatabase extra(records); });
        guard([&] { StorageUpgradeDatabase upgrades(records); });
        guard([&] { TileDatabase tiles(records, records); });
    } catch (const TableError&) {
    }
    return 0;
}
