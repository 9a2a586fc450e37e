// The player's save files as the game loads them: the totals and the time of the last save, the
// world's progress, the storages' levels and contents, a minigame's cooldown. The first byte
// picks the file; with its top bit set the rest is split between the file and its backup.
#include "FuzzSupport.h"
#include "engine/SaveJson.h"
#include "game/data/CSVReader.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/SaveFiles.h"
#include "game/data/StorageDatabase.h"
#include "game/data/TableError.h"
#include "game/data/WorldDatabase.h"
#include "game/play/Inventory.h"

namespace {
const char* const Files[] = {"resources", "login_data", "world_data", "storage_data", "inventory_storage_10101",
                             "minigame_cooldown_10101"};

void Load(size_t kind) {
    switch (kind) {
        case 0:
        case 1:
            GameData::Instance().LoadData();
            break;
        case 2:
            WorldDatabase();
            break;
        case 3:
            StorageDatabase().GetStorageData(10101);
            break;
        case 4:
            Inventory::Load(Files[4]).Count("0PopIt");
            break;
        default:
            if (auto cooldown = SaveFiles::Load(Files[5], [](const engine::Json& v) { return v.is_number(); }))
                cooldown->get<double>();
            break;
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Sandbox::Get();
    // World 1 starts from the shipped starting tiles when its record is unusable.
    DatabaseCenter::Register(std::make_shared<GameConfig>(CSVReader::ReadResource("GameData/game_config")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::Sandbox& box = fuzz::Sandbox::Get();
    box.Clear();
    const size_t kind = data[0] % std::size(Files);
    std::string_view rest = fuzz::Text(data + 1, size - 1);
    if (data[0] & 0x80) {
        box.Write(Files[kind], rest.substr(0, rest.size() / 2));
        box.Write(std::string(Files[kind]) + ".bak", rest.substr(rest.size() / 2));
    } else {
        box.Write(Files[kind], rest);
    }
    try {
        Load(kind);
    } catch (const TableError&) {
        // A table the game refuses to start with: the boot reports it.
    }
    return 0;
}
