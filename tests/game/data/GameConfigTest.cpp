/*
 * Follows configuration rows from CSV text into GameConfig, through the DatabaseCenter registry,
 * to the starting tiles that WorldDatabase reads from them. The tests keep three kinds of failure
 * apart: a value of the wrong kind throws TableError while the table is built, a missing key logs
 * and answers a default, and a missing group or kind throws out_of_range at the lookup. The
 * registry is static, so tests that register tables reset the statics around their work.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "game/data/CSVReader.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameConfig.h"
#include "game/data/TableError.h"
#include "game/data/TileDatabase.h"
#include "game/data/WorldDatabase.h"
#include "tests/game/GameTestSupport.h"

using engine::Console;
using engine::LogLevel;

namespace {
// Goes through CSVReader and does not build cells by hand, so the text of a value decides its
// kind: 3 arrives as an integer cell, 1.5 as a float cell and abc as text.
GameConfig Config(const std::string& rows) {
    return GameConfig(CSVReader::Read("conf_group,conf_key,conf_type,conf_value\n" + rows));
}
}  // namespace

TEST(DatabaseCenter, KeepsTheFirstTableAndLogsBothMistakes) {
    gametest::ResetGameStatics();
    // Empty text gives no records, and a GameConfig may be built from none. Its content does not
    // matter here, because the registry looks tables up by type.
    auto first = std::make_shared<GameConfig>(CSVReader::Read(""));
    DatabaseCenter::Register(first);
    Console::StartCapture();
    DatabaseCenter::Register(std::make_shared<GameConfig>(CSVReader::Read("")));
    EXPECT_EQ(DatabaseCenter::Get<GameConfig>(), first.get());
    EXPECT_EQ(DatabaseCenter::Get<TileDatabase>(), nullptr);
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "DB of type GameConfig was already registered!"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "No DB of type TileDatabase exists!"));
    gametest::ResetGameStatics();
}

TEST(GameConfig, StoresEachEntryUnderItsGroupKeyAndKind) {
    // The type word picks the store, and the cell must fit it. The two tile ids count as text
    // because the space between them keeps the field from being a number.
    GameConfig config = Config(
        "npc,speed_default,float,3\n"
        "npc,speed_upgrade_value,float,0.2\n"
        "npc,count,int,4\n"
        "npc,count,int,5\n"
        "tile,start_tile,string,101001 101022\n"
        "tile,label,text,\"a<c>b\"\n");
    EXPECT_FLOAT_EQ(config.GetFloat("npc", "speed_default"), 3.0f) << "an integer value of a float row";
    EXPECT_FLOAT_EQ(config.GetFloat("npc", "speed_upgrade_value"), 0.2f);
    EXPECT_EQ(config.GetInt("npc", "count"), 5) << "a repeated key keeps the last row";
    EXPECT_EQ(config.GetString("tile", "start_tile"), "101001 101022");
    EXPECT_EQ(config.GetString("tile", "label"), "a,b") << "any other type word is a string";
}

TEST(GameConfig, AMissingKeyLogsAndAnswersTheDefault) {
    // Group g gets an entry of each kind so that the lookups below reach the key. Without one they
    // would throw for the missing kind, as the next test shows, and log nothing about a key.
    GameConfig config = Config("g,i,int,1\ng,f,float,1.5\ng,s,string,x\n");
    Console::StartCapture();
    EXPECT_EQ(config.GetInt("g", "abc"), 0);
    EXPECT_EQ(config.GetFloat("g", "abc"), 0.0f);
    // A missing string can be told from a stored one, since the answer is empty. For numbers the
    // default 0 looks just like a stored 0, and only the log shows the difference.
    EXPECT_EQ(config.GetString("g", "abc"), std::nullopt);
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Key not found!! : abc. return 0"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Key not found!! : abc. return null"));
}

TEST(GameConfig, AMissingGroupOrKindAbortsTheCaller) {
    GameConfig config = Config("dimple,open_rate,float,0.08\n");
    EXPECT_THROW(config.GetFloat("popit", "king_rate"), std::out_of_range);
    EXPECT_THROW(config.GetInt("dimple", "open_rate"), std::out_of_range) << "the group holds no int entry at all";
    EXPECT_THROW(config.GetString("dimple", "open_rate"), std::out_of_range);
}

TEST(GameConfig, AValueOfTheWrongKindAbortsTheTable) {
    // One bad row is enough to stop the whole table from being built. The kind of the cell counts,
    // not how the value is meant: a string row refuses 12 because the reader has already made it
    // an integer.
    const char* rows[] = {
        "g,k,int,1.5\n",
        "g,k,int,abc\n",
        "g,k,float,abc\n",
        "g,k,string,12\n",
        "tile,start_tile,string,101001\n",  // one id is an integer cell
        "g,k,int,\n",                      // an empty cell is text
        "7,k,int,1\n",                     // the group name must be text
        "g,k\n",                           // no type, no value
    };
    for (const char* row : rows) EXPECT_THROW(Config(row), TableError) << row;
}

TEST(GameConfig, ConstructionReadsTheShippedResource) {
    gametest::TempFolder resources("popit-res");
    resources.Put("GameData/game_config.csv", "conf_group,conf_key,conf_type,conf_value\ndimple,gold_rate,float,0.2\n");
    engine::EngineConfig cfg;
    cfg.resourcesDir = resources.path;
    engine::Engine e(cfg);
    EXPECT_FLOAT_EQ(GameConfig().GetFloat("dimple", "gold_rate"), 0.2f);

    gametest::TempFolder empty("popit-res");
    cfg.resourcesDir = empty.path;
    // The first engine still exists at this point. The GameConfig built next must read through the
    // newer engine; if it used the older one it would find the gold_rate row and not throw.
    engine::Engine without(cfg);
    EXPECT_THROW(GameConfig(), TableError) << "a missing resource aborts";
}

TEST(WorldDatabase, StartingTilesAreSingleSpaceSeparatedIds) {
    struct Case {
        const char* text;
        std::vector<int> tiles;  // empty: an error
    };
    // The ids are separated by exactly one space, so a doubled, leading or trailing space is an
    // error and is not skipped. A single id has no case here because GameConfig already refuses it
    // as an integer cell.
    const Case cases[] = {
        {"101001 101022 101002", {101001, 101022, 101002}},
        {"7 8", {7, 8}},
        {"101001  101022", {}},
        {"101001 7 ", {}},
        {"101001 x", {}},
        {" 101001 2", {}},
    };
    for (const auto& c : cases) {
        // The registry keeps the first table of a type, so without this reset each later case
        // would still read the tiles of the first one.
        gametest::ResetGameStatics();
        DatabaseCenter::Register(std::make_shared<GameConfig>(
            CSVReader::Read(std::string("conf_group,conf_key,conf_type,conf_value\ntile,start_tile,string,") + c.text)));
        if (c.tiles.empty()) {
            // The table was registered outside this check because the faulty texts are valid
            // string values for GameConfig. Only reading them as tile ids fails.
            EXPECT_THROW(WorldDatabase::GetStartingTiles(), TableError) << c.text;
        } else {
            EXPECT_EQ(WorldDatabase::GetStartingTiles(), c.tiles) << c.text;
        }
    }
    gametest::ResetGameStatics();
}
