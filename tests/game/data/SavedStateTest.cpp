/*
 * Checks how the game's totals, tiles and storages are kept, by comparing both the values read
 * back and the exact text left in the store. A TestGame comes first in each test, since the
 * singletons and databases used afterwards read and write through its data store. Tests of the
 * totals then register the tables and load, in that order. To play a later launch, a test either
 * calls Restart, which keeps the store but moves the clock, or builds a second database over the
 * same store. Calls whose outcome is a logged message run between StartCapture and StopCapture.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameSaver.h"
#include "game/data/PlayerData.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/StorageDatabase.h"
#include "game/data/WorldDatabase.h"
#include "tests/game/GameTestSupport.h"

using engine::Console;
using engine::LogLevel;
using gametest::TestGame;

namespace {

// Compared as whole text, so field order, kind order and the lack of spaces all count. The two raw
// literals join into one string.
constexpr const char* FreshTotals =
    R"({"coins":7,"diamonds":0,"lands":0,"resources":{"0PopIt":0,"1PopIt":0,"2PopIt":0,"3PopIt":0,"4PopIt":0,)"
    R"("5PopIt":0,"Bean":0,"Soap":0,"Spinner":0}})";

// The shipped tables the saved state reads from, registered as the boot does.
void RegisterTables() {
    DatabaseCenter::Register(std::make_shared<GameConfig>());
    DatabaseCenter::Register(std::make_shared<ResourcesDatabase>());
}

// Tables go in before LoadData, because a new game takes its starting coins and its list of kinds
// from them. The reference is to the singleton, so callers can chain AddCoin on the result. After
// a Restart this has to run again before the totals can be read.
GameData& LoadTotals() {
    RegisterTables();
    GameData& data = GameData::Instance();
    data.LoadData();
    return data;
}

}  // namespace

TEST(GameData, ANewGameStartsWithSevenCoinsAndEveryKindAtZero) {
    TestGame game;
    GameData& data = LoadTotals();
    EXPECT_EQ(data.CoinCount(), 7);
    EXPECT_EQ(data.DiamondCount(), 0);
    EXPECT_EQ(data.LandCount(), 0);
    std::vector<std::string> kinds;
    // Kinds are collected in the dictionary's own order, so the comparison below checks the order
    // as well as the names.
    for (const auto& [kind, amount] : data.ResourcesDictionary()) {
        kinds.push_back(kind);
        EXPECT_EQ(amount, 0) << kind;
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"0PopIt", "1PopIt", "2PopIt", "3PopIt", "4PopIt", "5PopIt", "Bean", "Soap",
                                               "Spinner"}));
    EXPECT_EQ(data.TimePassedSinceLastLogin(), 0.0) << "a first launch sees no time passed";

    data.SaveData();
    EXPECT_EQ(game.Data().Read("resources"), FreshTotals);
    // The login time is saved as a JSON string, quotes included, and equals the clock a TestGame
    // starts with when none is given.
    EXPECT_EQ(game.Data().Read("login_data"), "\"2026-01-01T10:00:00.0000000+01:00\"");
}

TEST(GameData, APauseSavesTheTimeSoTheNextLaunchSeesItPass) {
    TestGame game(gametest::ShippedResources(), "2026-01-01T10:00:00.0000000+01:00");
    // Asking for the instance brings the saver into being before the pause is sent. The test never
    // calls SaveData itself, so the saver is what must write the totals and the time.
    GameSaver::Instance();
    LoadTotals().AddCoin(100);
    game.Engine().SendAppPause(true);
    game.Engine().Step();
    EXPECT_EQ(GameData::Instance().CoinCount(), 107);

    // Half an hour after the first clock, so the load should report 30 * 60 = 1800 seconds. The
    // 107 coins are the starting 7 plus the 100 added before the pause.
    game.Restart("2026-01-01T10:30:00.0000000+01:00");
    GameData& data = LoadTotals();
    EXPECT_NEAR(data.TimePassedSinceLastLogin(), 30 * 60, 0.1);
    EXPECT_EQ(data.CoinCount(), 107);
}

TEST(GameData, TotalsMayGoNegativeButSaturateAtTheIntLimits) {
    TestGame game;
    GameData& data = LoadTotals();
    std::vector<int> coinEvents, landEvents;
    std::vector<std::pair<std::string, int>> resourceEvents;
    // The listeners are attached after loading, so the lists hold just the changes made by the Add
    // calls below.
    data.OnCoinChanged.Add([&](int v) { coinEvents.push_back(v); });
    data.OnLandChanged.Add([&](int v) { landEvents.push_back(v); });
    data.OnResourceChanged.Add([&](const std::string& k, int v) { resourceEvents.emplace_back(k, v); });
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();

    data.AddCoin(-2);   // 5
    data.AddCoin(-10);  // -5: callers guard against overspending
    data.AddCoin(Min);  // saturates low
    data.AddCoin(Max);  // Min + Max = -1
    data.AddCoin(Max);
    data.AddCoin(Max);  // saturates high
    // Events carry the new total, not the amount added: 7 - 2 = 5, then 5 - 10 = -5, then the
    // clamp at Min. From Min, adding Max gives -1, another Max gives Max - 1, and the last one
    // clamps at Max.
    EXPECT_EQ(coinEvents, (std::vector<int>{5, -5, Min, -1, Max - 1, Max}));

    data.AddLand(Max);
    data.AddLand(1);
    // The second add leaves the total at Max, yet an event is still raised.
    EXPECT_EQ(landEvents, (std::vector<int>{Max, Max}));

    data.AddResource("Soap", Max);
    data.AddResource("Soap", 5);
    data.AddResource("Glitter", 3);  // a kind the table does not list gets an entry
    EXPECT_EQ(resourceEvents, (std::vector<std::pair<std::string, int>>{{"Soap", Max}, {"Soap", Max}, {"Glitter", 3}}));
    EXPECT_EQ(data.ResourcesDictionary().Get("Glitter"), 3);
}

TEST(GameData, AFileFromAnOlderVersionKeepsOnlyTheKindsItHolds) {
    TestGame game;
    // The first three bytes are the UTF-8 byte-order mark. The last hex escape ends where it
    // should because an opening brace is not a hex digit. "diamonds" is left out on purpose of the
    // check below that a missing total reads as 0.
    game.Data().Put("resources", "\xEF\xBB\xBF{\"coins\":40,\"lands\":3,\"resources\":{\"1PopIt\":12}}");
    GameData& data = LoadTotals();
    EXPECT_EQ(data.CoinCount(), 40) << "a leading byte-order mark is accepted";
    EXPECT_EQ(data.DiamondCount(), 0);
    EXPECT_EQ(data.LandCount(), 3);
    // The kinds in the file replace the starting list instead of being merged into it, so one
    // entry remains and not nine.
    EXPECT_EQ(data.ResourcesDictionary().Count(), 1u);
    EXPECT_EQ(data.ResourcesDictionary().Get("1PopIt"), 12);
}

TEST(GameSaver, SavesOnEveryPauseAndQuitUntilDeleted) {
    TestGame game;
    GameSaver& saver = GameSaver::Instance();
    LoadTotals().AddCoin(1);
    game.Engine().SendAppPause(true);
    game.Engine().Step();
    // Only the coins fragment is searched for, 7 + 1 = 8, so the rest of the text does not matter
    // here.
    EXPECT_NE(game.Data().Read("resources")->find("\"coins\":8"), std::string::npos);
    GameData::Instance().AddCoin(1);
    game.Engine().SendAppPause(false);  // coming back counts too
    game.Engine().Step();
    EXPECT_NE(game.Data().Read("resources")->find("\"coins\":9"), std::string::npos);

    WorldDatabase world;
    // Gives the world something of its own to lose, so the last check can tell that Delete touches
    // the totals alone.
    world.TileUnlocked(1, 101033);
    saver.Delete();
    EXPECT_FALSE(game.Data().Has("resources"));
    // Changes the totals after Delete, then quits, so a saver still at work would write the key
    // again.
    GameData::Instance().AddCoin(50);
    game.Engine().SendQuit();
    game.Engine().Step();
    EXPECT_FALSE(game.Data().Has("resources")) << "nothing is saved after Delete";

    game.Restart("2026-01-01T11:00:00.0000000+01:00");
    EXPECT_EQ(LoadTotals().CoinCount(), 7) << "the totals start over";
    EXPECT_TRUE(WorldDatabase().GetTileState(1, 101033).isUnlocked) << "the world is kept";
}

// LoadTotals is left out here: the instance holds no loaded totals, and writing them would wipe
// the stored 500 coins. SaveData must warn and leave the text exactly as it was.
TEST(GameData, SavingBeforeLoadingNeverReplacesTheSave) {
    TestGame game;
    game.Data().Put("resources", R"({"coins":500,"diamonds":0,"lands":9,"resources":{}})");
    Console::StartCapture();
    GameData::Instance().SaveData();
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "never loaded"));
    EXPECT_EQ(game.Data().Read("resources"), R"({"coins":500,"diamonds":0,"lands":9,"resources":{}})");
}

TEST(PlayerData, HoldsTheFixedTuning) {
    TestGame game;
    EXPECT_FLOAT_EQ(PlayerData::Instance().moveSpeed, 4.5f);
    EXPECT_FLOAT_EQ(PlayerData::Instance().popItSlowMultiplier, 0.5f);
    EXPECT_EQ(PlayerData::Instance().Owner().name, "PlayerData (Singleton)");
}

TEST(WorldDatabase, ANewWorldListsTheStartingTilesAndIsSavedAtOnce) {
    TestGame game;
    RegisterTables();
    // Has to be asked before the constructor below, which writes the file itself.
    EXPECT_FALSE(WorldDatabase::SaveFileExists());
    WorldDatabase world;
    EXPECT_EQ(game.Data().Read("world_data"), R"([{"id":1,"unlockedTiles":[101001,101022,101002],"coinPaid":{}}])");

    world.CoinPaid(1, 101033, 40);
    world.CoinPaid(1, 101003, 4);
    // The new amount takes over the existing entry and its place, so 101033 still comes before
    // 101003 in the text. A filled dictionary is written as Key/Value pairs, while the empty one
    // above is written as an object.
    world.CoinPaid(1, 101033, 45);  // replaces
    EXPECT_EQ(game.Data().Read("world_data"),
              R"([{"id":1,"unlockedTiles":[101001,101022,101002],"coinPaid":[{"Key":101033,"Value":45},{"Key":101003,"Value":4}]}])");
    // Unlocking appends the tile and drops its part payment, which is why the reloaded tile
    // reports 0 coins paid.
    world.TileUnlocked(1, 101033);
    EXPECT_EQ(game.Data().Read("world_data"),
              R"([{"id":1,"unlockedTiles":[101001,101022,101002,101033],"coinPaid":[{"Key":101003,"Value":4}]}])");

    WorldDatabase reloaded;
    TileState paid = reloaded.GetTileState(1, 101003);
    EXPECT_EQ(paid.id, 101003);
    EXPECT_EQ(paid.coinPaid, 4);
    EXPECT_FALSE(paid.isUnlocked);
    TileState bought = reloaded.GetTileState(1, 101033);
    EXPECT_TRUE(bought.isUnlocked);
    EXPECT_EQ(bought.coinPaid, 0);
}

TEST(WorldDatabase, AnotherWorldIsACallerErrorThatChangesNothing) {
    TestGame game;
    RegisterTables();
    WorldDatabase world;
    // A copy of the text, taken before the rejected calls, to compare with afterwards.
    std::string before = *game.Data().Read("world_data");
    Console::StartCapture();
    TileState state = world.GetTileState(2, 201001);
    world.TileUnlocked(2, 201001);
    world.CoinPaid(2, 201001, 5);
    Console::StopCapture();
    EXPECT_FALSE(state.isUnlocked);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "GetTileState: there is no saved world 2"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "TileUnlocked: there is no saved world 2"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "CoinPaid: there is no saved world 2"));
    EXPECT_EQ(game.Data().Read("world_data"), before);
}

TEST(WorldDatabase, ReadsDictionariesWrittenAsObjectsOrPairs) {
    TestGame game;
    RegisterTables();
    // Covers the object form, whose keys are strings that must become tile numbers. Tile 101001 is
    // listed twice, so three entries load as two. World 2 is present here, so looking it up gives
    // a pointer and not null.
    game.Data().Put("world_data",
                    R"([{"id":1,"unlockedTiles":[101001,101001,101018],"coinPaid":{"101033":40}},{"id":2,"unlockedTiles":[],"coinPaid":{}}])");
    WorldDatabase world;
    EXPECT_TRUE(world.GetTileState(1, 101018).isUnlocked);
    EXPECT_EQ(world.GetTileState(1, 101033).coinPaid, 40);
    EXPECT_EQ(world.GetWorldData(1)->unlockedTiles.size(), 2u) << "a set holds each tile once";
    EXPECT_NE(world.GetWorldData(2), nullptr);
}

TEST(StorageDatabase, ANewStorageGetsItsGroupsAndIsSavedOnlyWhenItChanges) {
    TestGame game;
    StorageDatabase storages;
    struct Case {
        int storage;
        std::array<int, 3> groups;
    };
    // The first three storages have groups of their own; 777 is an unknown number and gets the
    // same groups as 10301.
    const Case cases[] = {{10101, {10201, 10301, 10401}}, {10201, {10501, 10601, 10701}}, {10301, {10801, 10901, 11001}},
                          {777, {10801, 10901, 11001}}};
    for (const auto& c : cases) {
        StorageData& data = storages.GetStorageData(c.storage);
        EXPECT_EQ(data.storageId, c.storage);
        EXPECT_EQ(data.capacityLevel, 1);
        EXPECT_EQ(data.popitGroupIds, c.groups) << c.storage;
        EXPECT_EQ(data.popitGroupLevels, (std::array<int, 3>{0, 0, 0}));
    }
    EXPECT_FALSE(game.Data().Has("storage_data")) << "fetching writes nothing";

    StorageDatabase two;
    // Fetch order decides the order in the file: 10201 is fetched first and is written first,
    // although 10101 is updated first.
    two.GetStorageData(10201);
    two.GetStorageData(10101);
    two.UpdateHelperLevel(10101, 0, 1);
    two.UpdateCapacityLevel(10201, 2);
    EXPECT_EQ(game.Data().Read("storage_data"),
              R"([{"Key":10201,"Value":{"storageId":10201,"capacityLevel":2,"popitGroupIds":[10501,10601,10701],"popitGroupLevels":[0,0,0]}},)"
              R"({"Key":10101,"Value":{"storageId":10101,"capacityLevel":1,"popitGroupIds":[10201,10301,10401],"popitGroupLevels":[1,0,0]}}])");

    StorageDatabase reloaded;
    EXPECT_EQ(reloaded.GetStorageData(10101).popitGroupLevels, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(reloaded.GetStorageData(10201).capacityLevel, 2);
    EXPECT_EQ(reloaded.Order(), (std::vector<int>{10201, 10101}));

    Console::StartCapture();
    // This database has not fetched 10301 and the file does not hold it, so the update logs an
    // error instead of creating it. Helper indexes run from 0 to 2, which makes 3 in the next call
    // out of range.
    reloaded.UpdateCapacityLevel(10301, 3);
    reloaded.UpdateHelperLevel(10101, 3, 1);
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "UpdateCapacityLevel: storage 10301 was never fetched"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "UpdateHelperLevel: storage 10101 has no helper 3"));

    game.Data().Put("storage_data", "[]");
    StorageDatabase none;
    none.Save();
    EXPECT_EQ(game.Data().Read("storage_data"), "{}") << "an empty dictionary is an empty object";
}

TEST(StorageDatabase, HelperListsOfAnotherLengthAreMadeThree) {
    TestGame game;
    // One list is too short and the other too long. The missing group ids are filled in from the
    // defaults of storage 10101, giving 10301 and 10401, and the fourth level is dropped.
    game.Data().Put("storage_data",
                    R"([{"Key":10101,"Value":{"storageId":10101,"capacityLevel":3,"popitGroupIds":[10201],"popitGroupLevels":[2,1,0,4]}}])");
    // The lists are put right while the constructor loads, so the capture has to surround it.
    Console::StartCapture();
    StorageDatabase storages;
    Console::StopCapture();
    const StorageData& data = storages.GetStorageData(10101);
    EXPECT_EQ(data.capacityLevel, 3);
    EXPECT_EQ(data.popitGroupIds, (std::array<int, 3>{10201, 10301, 10401}));
    EXPECT_EQ(data.popitGroupLevels, (std::array<int, 3>{2, 1, 0}));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "popitGroupLevels holds 4 entries instead of 3"));
}
