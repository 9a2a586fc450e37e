/*
 * Checks that a save key keeps the player's data through overwriting, damage and absence, using
 * real files in a scratch folder. A TestGame comes first, because starting one clears the
 * registered databases and supplies the folder; the tests then plant files there and load them
 * through SaveFiles or through the databases built on it. Results are read back from three
 * neighbours: the key itself, its .bak and its .corrupt. Console output is captured around the
 * load, and the captured entries stay readable after StopCapture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/Console.h"
#include "engine/FileIO.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/SaveFiles.h"
#include "game/data/StorageDatabase.h"
#include "game/data/WorldDatabase.h"
#include "game/play/Inventory.h"
#include "tests/game/GameTestSupport.h"

using engine::Console;
using engine::LogLevel;
using gametest::ResetGameStatics;
using gametest::TestGame;
namespace fs = std::filesystem;

namespace {
// Saved files are compared with these texts byte for byte, so they must be written exactly as Save
// prints them, with no spaces and with members in the same order. The coin counts, 90 and 60, tell
// which of the two was loaded.
const char* Good = R"({"coins":90,"diamonds":0,"lands":4,"resources":{"0PopIt":3}})";
const char* Older = R"({"coins":60,"diamonds":0,"lands":2,"resources":{"0PopIt":1}})";

// Call it after the TestGame exists: starting one clears DatabaseCenter, so both databases have to
// be registered again for every game. With no usable file or backup the coin count comes out as 7.
GameData& LoadTotals() {
    DatabaseCenter::Register(std::make_shared<GameConfig>());
    DatabaseCenter::Register(std::make_shared<ResourcesDatabase>());
    GameData& data = GameData::Instance();
    data.LoadData();
    return data;
}
}  // namespace

TEST(SaveFiles, ASaveKeepsThePreviousGoodFileAsTheBackup) {
    TestGame game;
    ASSERT_TRUE(SaveFiles::Save("resources", *engine::ParseJson(Older)));
    // Has waits for pending file writes before it looks, so a backup still on its way to disk
    // would be found here.
    EXPECT_FALSE(game.Data().Has("resources.bak")) << "nothing to keep yet";
    ASSERT_TRUE(SaveFiles::Save("resources", *engine::ParseJson(Good)));
    EXPECT_EQ(game.Data().Read("resources.bak"), Older);
    EXPECT_EQ(game.Data().Read("resources"), Good);

    // A file broken behind the game's back never becomes the backup.
    game.Data().Put("resources", "{\"coins\":");
    // The file on disk is now torn while the backup still holds Older. Copying the torn text over
    // it would lose the last good version, so this save replaces the main file and leaves the
    // backup as it was.
    ASSERT_TRUE(SaveFiles::Save("resources", *engine::ParseJson(Good)));
    EXPECT_EQ(game.Data().Read("resources.bak"), Older);

    SaveFiles::Delete("resources");
    EXPECT_FALSE(game.Data().Has("resources"));
    EXPECT_FALSE(game.Data().Has("resources.bak")) << "a deleted save does not come back from its backup";
}

// Saves queued one after the other before the writer lands the first (a progress save and the quit
// save in one batch) back up the same file on disk twice; nothing of the backup step stays behind.
TEST(SaveFiles, SavesOfOneKeyBeforeTheFirstLandsLeaveNoTemporaryFile) {
    TestGame game;
    ASSERT_TRUE(SaveFiles::Save("resources", *engine::ParseJson(Older)));
    ASSERT_TRUE(SaveFiles::Save("resources", *engine::ParseJson(Good)));
    {
        // The batch holds both saves until its scope closes. Good is on disk when they are made,
        // so neither can count on the other having landed.
        engine::AtomicWriteBatch batch;
        ASSERT_TRUE(SaveFiles::Save("resources", *engine::ParseJson(Older)));
        ASSERT_TRUE(SaveFiles::Save("resources", *engine::ParseJson(Good)));
    }
    // Without this wait the folder could be listed while a write is still in progress, and a
    // temporary file in normal use would fail the test.
    engine::WaitForFileWrites();
    EXPECT_EQ(game.Data().Read("resources"), Good);
    // Either complete version is accepted as the backup; a missing, torn or mixed one is not.
    EXPECT_TRUE(game.Data().Read("resources.bak") == Good || game.Data().Read("resources.bak") == Older);
    for (const auto& entry : std::filesystem::directory_iterator(game.Data().path))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(SaveFiles, AnUnusableFileIsMovedAsideAndTheBackupTakesItsPlace) {
    struct Case {
        const char* name;
        std::string file;       // content of "resources"
        const char* backup;     // content of "resources.bak", or none
        int coins;              // what the game loads
        bool restored;          // the backup was put in place
    };
    // An empty file counts as damaged, not as missing. "[1,2,3]" is valid JSON, so it is refused
    // for not having the shape of the totals. The binary case passes its length, 3, because its
    // first byte is NUL and a plain literal would end there as an empty string.
    const Case cases[] = {
        {"torn file, good backup", "{\"coins\":9", Good, 90, true},
        {"not JSON, no backup", "garbage", nullptr, 7, false},
        {"empty file, bad backup", "", "{\"coins\"", 7, false},
        {"wrong shape, good backup", "[1,2,3]", Good, 90, true},
        {"binary bytes", std::string("\x00\xff\x01", 3), nullptr, 7, false},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.Data().Put("resources", c.file);
        if (c.backup) game.Data().Put("resources.bak", c.backup);
        Console::StartCapture();
        GameData& data = LoadTotals();
        Console::StopCapture();
        EXPECT_EQ(data.CoinCount(), c.coins) << c.name;
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, (game.Data().path / "resources").string() + " is unusable")) << c.name;
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "was moved aside to")) << c.name;
        EXPECT_EQ(game.Data().Read("resources.corrupt"), c.file) << c.name << ": the player's bytes are kept";
        if (c.restored) {
            EXPECT_EQ(game.Data().Read("resources"), c.backup) << c.name;
            EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "was restored from its backup")) << c.name;
        } else {
            // Loading the default does not write it: the key stays absent until SaveData below
            // creates it.
            EXPECT_FALSE(game.Data().Has("resources")) << c.name;
            EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "'resources' starts again from its default")) << c.name;
        }
        data.SaveData();
        EXPECT_EQ(game.Data().Read("resources.corrupt"), c.file) << c.name << ": saving leaves it alone";
    }
}

// The first free name is taken: .corrupt and .corrupt.1 exist, so the third file goes to
// .corrupt.2. Load returns nothing because there is no backup to restore.
TEST(SaveFiles, AnEarlierCorruptFileIsNeverOverwritten) {
    TestGame game;
    game.Data().Put("world_data.corrupt", "first");
    game.Data().Put("world_data.corrupt.1", "second");
    game.Data().Put("world_data", "third");
    Console::StartCapture();
    EXPECT_EQ(SaveFiles::Load("world_data"), std::nullopt);
    Console::StopCapture();
    EXPECT_EQ(game.Data().Read("world_data.corrupt"), "first");
    EXPECT_EQ(game.Data().Read("world_data.corrupt.1"), "second");
    EXPECT_EQ(game.Data().Read("world_data.corrupt.2"), "third");
}

TEST(SaveFiles, ACorruptWorldStartsOverFromTheStartingTilesAndTheGameGoesOn) {
    TestGame game;
    game.Data().Put("world_data", R"([{"id":1,"unlockedTiles":[101001,1010)");
    DatabaseCenter::Register(std::make_shared<GameConfig>());
    Console::StartCapture();
    WorldDatabase world;
    Console::StopCapture();
    // Tile 101022 does not appear in the torn text, so finding it unlocked shows that the starting
    // tiles were used and not a partly read list.
    EXPECT_TRUE(world.GetTileState(1, 101022).isUnlocked);
    EXPECT_EQ(game.Data().Read("world_data"), R"([{"id":1,"unlockedTiles":[101001,101022,101002],"coinPaid":{}}])");
    EXPECT_EQ(game.Data().Read("world_data.corrupt"), R"([{"id":1,"unlockedTiles":[101001,1010)");

    // All three parse as JSON but break a rule of the list: an object in place of an array, id 1
    // used twice, and a world without an id. None of them names tile 101001, so its unlock cannot
    // come from the refused text.
    for (const char* shape : {R"({"id":1})", R"([{"id":1},{"id":1}])", R"([{"unlockedTiles":[]}])"}) {
        game.Data().Put("world_data", shape);
        WorldDatabase again;
        EXPECT_TRUE(again.GetTileState(1, 101001).isUnlocked) << shape << " is not a list of distinct worlds";
    }
}

TEST(SaveFiles, AMissingFileIsOnlyAWarning) {
    TestGame game;
    game.Data().Put("resources.bak", Good);
    Console::StartCapture();
    EXPECT_EQ(SaveFiles::Load("resources"), std::nullopt) << "a backup does not stand in for a file that is absent";
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "'resources' does not exist"));
    for (const auto& e : Console::Captured()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

// Whatever lies in a save file's place, the game loads its default (or the backup), keeps the
// bytes for inspection, says which file it was, and never hangs, runs out of memory or crashes.
TEST(SaveFiles, DamagedOrHostileFilesOfEveryKindAreSetAsideAndTheGameGoesOn) {
    // The brackets balance, so depth is the only thing wrong with this text.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    struct Damage { const char* name; std::function<void(const fs::path&)> make; };
    // Opening a FIFO can block until a writer appears, and /dev/zero never reaches an end, so
    // reading either like an ordinary file would hang or fill memory. The NUL case passes length
    // 10, since a plain literal would stop at "{}", which is valid JSON.
    const Damage damages[] = {
        {"nested 100000 deep", [&](const fs::path& p) { engine::WriteFileAtomically(p, deep); }},
        {"a NUL byte then garbage", [](const fs::path& p) { engine::WriteFileAtomically(p, std::string("{}\0garbage", 10)); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"huge", [](const fs::path& p) {
             // resize_file needs an existing file, hence the small write first. It then extends
             // the file to one byte past the read limit without building that content in memory.
             engine::WriteFileAtomically(p, "{}");
             fs::resize_file(p, engine::MaxReadFileSize + 1);
         }},
    };
    // Each kind of file with a value of the wrong kind in a member it needs, and how it loads.
    struct Kind { const char* key; const char* wrongKind; std::function<bool()> loadsDefault; };
    // Each wrongKind text is valid JSON, so the refusal has to come from the loader that reads the
    // member. The expected defaults differ from what the bad text hints at: capacityLevel 1 and
    // not 2, a count of 0 and not 5.
    const Kind kinds[] = {
        {"resources", R"({"coins":"x","lands":2})", [] { return LoadTotals().CoinCount() == 7; }},
        {"world_data", R"([{"id":1,"unlockedTiles":"x"}])",
         [] {
             DatabaseCenter::Register(std::make_shared<GameConfig>());
             return WorldDatabase().GetTileState(1, 101022).isUnlocked;
         }},
        {"storage_data", R"([{"Key":10101,"Value":{"capacityLevel":[2]}}])",
         [] { return StorageDatabase().GetStorageData(10101).capacityLevel == 1; }},
        {"inventory_storage_10101", R"({"0PopIt":"5"})", [] { return Inventory::Load("inventory_storage_10101").Count("0PopIt") == 0; }},
    };
    // Four kinds of file with seven damages each, the six above and the wrong member, give 28
    // runs, each in a new folder.
    for (const Kind& kind : kinds) {
        std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases;
        for (const Damage& d : damages) cases.emplace_back(d.name, d.make);
        cases.emplace_back("a member of the wrong kind", [&](const fs::path& p) { engine::WriteFileAtomically(p, kind.wrongKind); });
        for (const auto& [damage, make] : cases) {
            TestGame game;
            const fs::path file = game.Data().path / kind.key;
            make(file);
            Console::StartCapture();
            EXPECT_TRUE(kind.loadsDefault()) << kind.key << ", " << damage;
            Console::StopCapture();
            EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, file.string() + " is unusable")) << kind.key << ", " << damage;
            // Only existence is checked, because a FIFO or a link to /dev/zero moved aside cannot
            // be read back to an end.
            EXPECT_TRUE(game.Data().Has(std::string(kind.key) + ".corrupt")) << kind.key << ", " << damage << ": kept aside";
            ResetGameStatics();
        }
    }
}
