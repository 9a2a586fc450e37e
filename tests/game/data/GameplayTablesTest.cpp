/*
 * Checks the tables that turn CSV rows and JSON definition files into gameplay data: tiles,
 * storage upgrades, coin amounts, helper speeds, shop goods, resources and groups. CSV tables are
 * built from text inside the test, while definition tables read files that the test puts into a
 * temporary folder before it starts an engine on it. The tests draw a line between bad data, which
 * throws TableError while the table is built, and a lookup that finds nothing, which answers a
 * stated default and in several cases logs an error.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "game/data/CSVReader.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/ExtraCoinDatabase.h"
#include "game/data/GameConfig.h"
#include "game/data/HelperDatabase.h"
#include "game/data/PopItGroupDatabase.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/data/StoreDatabase.h"
#include "game/data/TableError.h"
#include "game/data/TileDatabase.h"
#include "tests/game/GameTestSupport.h"

using engine::Console;
using engine::LogLevel;

namespace {

// The two literals join into one header line. The reader drops the //note column, so the last
// value of a test row is a free remark that says what the row stands for.
const char* TileHeader =
    "world_id,tile_id,island_id,tile_xy,tile_type,tile_type_value,road,tile_open_coin_count,"
    "tile_open_landCount_count,tile_open_rv_count,//note\n";

// The tile table takes two sources, the tiles and the pairs of key tile and target tile. Without
// keys the second one is only a header, which reads as no records and is allowed.
TileDatabase Tiles(const std::string& rows, const std::string& keys = "") {
    return TileDatabase(CSVReader::Read(TileHeader + rows), CSVReader::Read("key_tile_id,target_tile_id\n" + keys));
}

}  // namespace

TEST(TileDatabase, ReadsEveryFieldOfARowInRowOrder) {
    // The row with the higher id comes first, so keeping the row order and sorting by id would
    // give different results. The third row belongs to world 2 and must not appear in the count
    // for world 1.
    TileDatabase tiles = Tiles(
        "1,101033,1,1203,3,10101,601,5,6,2,shop\n"
        "1,101001,1,99,1,0,600,0,0,0,spawn\n"
        "2,201001,1,1010,4,10201,610,30,0,0,other world\n",
        "101001,101033\n");
    const WorldTileData* world = tiles.GetEveryTileDataIn(1);
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->Count(), 2u);
    EXPECT_EQ(world->Rows()[0].id, 101033) << "row order is kept";
    const TileData& shop = *world->Find(101033);
    EXPECT_EQ(shop.world, 1);
    EXPECT_EQ(shop.islandId, 1);
    // The last two digits of tile_xy are x and the digits above them are y: 1203 gives 1203 % 100
    // = 3 and 1203 / 100 = 12. A value below 100, such as the 99 checked further down, therefore
    // has y 0.
    EXPECT_EQ(shop.coords, (Vector2Int{3, 12})) << "tile_xy 1203";
    EXPECT_EQ(shop.tileType, TileType::Store);
    EXPECT_EQ(shop.typeValue, 10101);
    EXPECT_EQ(shop.roadId, 601);
    EXPECT_EQ(shop.openCoinCount, 5);
    EXPECT_EQ(shop.openLandCount, 6);
    EXPECT_EQ(shop.openRVCount, 2);
    EXPECT_EQ(world->Find(101001)->coords, (Vector2Int{99, 0})) << "tile_xy 99";
    EXPECT_EQ(TileDatabase::ParseCoords(1203), (Vector2Int{3, 12}));

    // The key row reads 101001,101033 but is looked up from its second column: the target answers
    // its key, and asking for the key tile itself finds nothing.
    EXPECT_EQ(tiles.GetKeyTile(101033), 101001);
    EXPECT_EQ(tiles.GetKeyTile(101001), -1) << "a tile without a key row";
    EXPECT_EQ(tiles.GetTileData(2, 201001).tileType, TileType::Storage);
}

TEST(TileDatabase, MissesLogAndAnswerTheStatedDefaults) {
    TileDatabase tiles = Tiles("1,101001,1,1211,1,0,600,0,0,0,x\n");
    Console::StartCapture();
    EXPECT_EQ(tiles.GetEveryTileDataIn(3), nullptr);
    // This getter returns a tile by value, so a miss cannot be null as it is for a whole world.
    // Callers recognise it by id 0; the type Water alone would not tell it from a real water tile.
    TileData none = tiles.GetTileData(1, 999);
    Console::StopCapture();
    EXPECT_EQ(none.id, 0);
    EXPECT_EQ(none.tileType, TileType::Water);
    EXPECT_EQ(none.coords, (Vector2Int{0, 0}));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "No tile data in world 3 found. Return null."));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "No tile data with 999 in world 1 found. Return default data."));
}

TEST(TileDatabase, BadRowsAbortTheTable) {
    struct Case {
        std::string rows, keys, error;
    };
    // The two column errors differ: in the second case the cell is there but empty, which reads as
    // text where an integer is needed, while the third line ends after the road and has no such
    // cell. In the last case two keys name the same target, and a target may have only one.
    const Case cases[] = {
        {"1,101001,1,1211,1,0,600,0,0,0,a\n1,101001,1,1212,1,0,600,0,0,0,b\n", "", "tile 101001 appears twice in world 1"},
        {"1,101001,1,1211,1,0,600,0,,0,water row without a count\n", "", "column 'tile_open_landCount_count'"},
        {"1,101001,1,1211,1,0,600\n", "", "column 'tile_open_coin_count' is missing"},
        {"1,101001,1,1211,1,0,600,0,0,0,a\n", "101001,5\n101002,5\n", "target tile 5 has a key tile already"},
    };
    for (const auto& c : cases) {
        try {
            // The table is thrown away at once, because building it is the whole test: the checks
            // run in the constructor and not at a later lookup.
            Tiles(c.rows, c.keys);
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const TableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(StorageUpgradeDatabase, AnAbsentLevelReadsAsTheMaximum) {
    StorageUpgradeDatabase upgrades(CSVReader::Read(
        "upgrade_storage_group_id,upgrade_storage_level,upgrade_storage_capacity,upgrade_storage_capacity_cost,"
        "upgrade_storage_npc_1_cost,upgrade_storage_npc_2_cost,upgrade_storage_npc_3_cost\n"
        "10101,1,60,-1,30,120,250\n"
        "10101,2,120,100,0,200,400\n"));
    StorageUpgradeData second = upgrades.GetUpgradeData(10101, 2);
    EXPECT_EQ(second.capacity, 120);
    EXPECT_EQ(second.capacityUpCost, 100);
    EXPECT_EQ(second.helperCosts, (std::array<int32_t, 3>{0, 200, 400}));
    EXPECT_EQ(upgrades.GetCapacity(10101, 1), 60);
    EXPECT_EQ(upgrades.GetCapacityUpgradeCost(10101, 2), 100);
    // The arguments are storage, helper index counted from 0, and level. Helper 0 at level 2 reads
    // the npc_1 column, where the row holds 0, and must answer PRICE_RV; helper 2 at level 1 reads
    // npc_3 and gets the plain price 250.
    EXPECT_EQ(upgrades.GetNPCUpgradeCost(10101, 0, 2), StorageUpgradeDatabase::PRICE_RV);
    EXPECT_EQ(upgrades.GetNPCUpgradeCost(10101, 2, 1), 250);

    Console::StartCapture();
    // One pair is a level past the last row of a known storage, the other a storage without rows.
    // Both give the same answer, so callers must look for the -1 before they use the capacity as
    // an amount.
    for (auto [storage, level] : {std::pair{10101, 3}, std::pair{10201, 1}}) {
        StorageUpgradeData beyond = upgrades.GetUpgradeData(storage, level);
        EXPECT_EQ(beyond.capacity, -1);
        EXPECT_EQ(beyond.capacityUpCost, StorageUpgradeDatabase::PRICE_MAX);
        EXPECT_EQ(beyond.helperCosts, (std::array<int32_t, 3>{-1, -1, -1}));
    }
    // Has to stand before the next call, which logs an error for a helper index outside 0 to 2.
    // After it the capture would no longer be empty.
    EXPECT_TRUE(Console::Captured().empty()) << "an absent level is no error";
    EXPECT_EQ(upgrades.GetNPCUpgradeCost(10101, 3, 1), StorageUpgradeDatabase::PRICE_MAX);
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Helper index 3 of storage 10101 is out of range"));

    // The two rows differ in capacity but share storage and level. The table refuses them, unlike
    // GameConfig, where a repeated key quietly keeps the last row.
    EXPECT_THROW(StorageUpgradeDatabase(CSVReader::Read(
                     "upgrade_storage_group_id,upgrade_storage_level,upgrade_storage_capacity,upgrade_storage_capacity_cost,"
                     "upgrade_storage_npc_1_cost,upgrade_storage_npc_2_cost,upgrade_storage_npc_3_cost\n"
                     "10101,1,60,-1,30,120,250\n10101,1,70,-1,30,120,250\n")),
                 TableError)
        << "a repeated (storage, level)";
}

TEST(ExtraCoinDatabase, DrawsFromTheFirstBandAboveTheLandCountElseTheLast) {
    gametest::TestGame game;
    // Rows out of order: the table sorts them by tile count.
    ExtraCoinDatabase coins(CSVReader::Read(
        "type,tile_count,min_coin,max_coin\n1,20,300,300\n1,5,100,100\n1,10,200,200\n3,8,10,20\n"));
    struct Case {
        int lands, amount;
    };
    // Once sorted, the bands for this type are 5, 10 and 20, and a count takes the first band that
    // is strictly greater. So 4 gives 100, 5 has left the first band and gives 200, 19 gives 300,
    // and 20 or 500 lie above no band's limit but past them all and fall back to the last. Each
    // band has equal minimum and maximum, so the amount is fixed and tells which band was used.
    const Case cases[] = {{0, 100}, {4, 100}, {5, 200}, {9, 200}, {10, 300}, {19, 300}, {20, 300}, {500, 300}, {-3, 100}};
    for (const auto& c : cases) EXPECT_EQ(coins.GetCoinAmount(ExtraCoinType::SimpleDimple, c.lands), c.amount) << c.lands;

    std::set<int> seen;
    // The only band of this type runs from 10 up to but not including 20, ten possible amounts.
    // With even draws the chance that 400 of them miss one given end is 0.9 to the power 400, less
    // than one in a billion billion, so the exact checks on both ends can be relied on.
    for (int i = 0; i < 400; ++i) seen.insert(coins.GetCoinAmount(ExtraCoinType::GoldenPopIt, 0));
    EXPECT_EQ(*seen.begin(), 10);
    EXPECT_EQ(*seen.rbegin(), 19) << "max is excluded";

    Console::StartCapture();
    // The type column holds the numeric value of the enum, and the rows above cover 1 and 3 but
    // not 2. Without any band there is no last one to fall back to, so the amount is 0.
    EXPECT_EQ(coins.GetCoinAmount(ExtraCoinType::GoldenSimpleDimple, 0), 0);
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "No extra coin data of type 2 exists!"));
}

TEST(HelperDatabase, SpeedsComeFromTheConfigOnEveryCall) {
    GameConfig config(CSVReader::Read(
        "conf_group,conf_key,conf_type,conf_value\nnpc,speed_default,float,1\nnpc,speed_upgrade_value,float,0.2\n"));
    HelperDatabase helpers(config);
    // The configured speed 1 is scaled by 100. Each level adds the increment to the factor and
    // does not compound it: level 5 gives 1 + 5 * 0.2 = 2, and level 1 gives 100 * 1.2 = 120.
    EXPECT_FLOAT_EQ(helpers.GetDefaultSpeed(), 100.0f);
    EXPECT_FLOAT_EQ(helpers.GetSpeedIncrementPercentage(), 0.2f);
    EXPECT_FLOAT_EQ(helpers.GetSpeedPercentage(0), 1.0f);
    EXPECT_FLOAT_EQ(helpers.GetSpeedPercentage(5), 2.0f);
    EXPECT_FLOAT_EQ(helpers.GetSpeed(1), 120.0f);

    // The default constructor takes its GameConfig from the registry, so this clears out any table
    // that is still registered and would keep it from throwing.
    gametest::ResetGameStatics();
    EXPECT_THROW(HelperDatabase(), TableError) << "it needs the registered GameConfig";
}

TEST(StoreDatabase, GoodsAreFixedByShopId) {
    StoreDatabase stores;
    struct Case {
        int shop;
        const char *a, *b, *c;
    };
    // Two shops have goods of their own. 10101 and the made-up 42 get the same three, which shows
    // that an unknown shop id answers a default set and is no error.
    const Case cases[] = {{10201, "2PopIt", "3PopIt", "Soap"},
                          {10301, "4PopIt", "5PopIt", "Bean"},
                          {10101, "0PopIt", "1PopIt", "Spinner"},
                          {42, "0PopIt", "1PopIt", "Spinner"}};
    for (const auto& c : cases) {
        StoreData data = stores.GetStoreData(c.shop);
        EXPECT_EQ(data.goodsId1, c.a) << c.shop;
        EXPECT_EQ(data.goodsId2, c.b) << c.shop;
        EXPECT_EQ(data.goodsId3, c.c) << c.shop;
    }
}

namespace {
// App data with only definition folders.
struct DefinitionFixture {
    // Declared before the engine, so it is destroyed after it, and the folder exists for as long
    // as the engine does.
    gametest::TempFolder resources{"popit-res"};
    std::unique_ptr<engine::Engine> engine;
    // A separate step from construction, so that a test can put its files in place before the
    // engine starts on the folder.
    void Start() {
        engine::EngineConfig cfg;
        cfg.resourcesDir = resources.path;
        engine = std::make_unique<engine::Engine>(cfg);
    }
};
}  // namespace

TEST(DefinitionTables, LoadTheFoldersInNameOrder) {
    DefinitionFixture f;
    // The files are written out of name order, so the sorted result must come from loading. Soap
    // leaves out id and maxCount, which shows that both are optional, and Spinner has an id unlike
    // its file name, which shows that lookups go by the file name.
    f.resources.Put("GameResources/Spinner.json", R"({"id":"x","type":1,"coinValue":5,"maxCount":9999,"sprite":"s"})");
    f.resources.Put("GameResources/Soap.json", R"({"type":1,"coinValue":20,"sprite":"so"})");
    f.resources.Put("GameResources/0PopIt.json", R"({"id":"0PopIt","type":0,"coinValue":1,"maxCount":1,"sprite":"p"})");
    f.resources.Put("PopItGroup/10301.json", R"({"groupId":10301,"groupName":"Tangerine Tiles","icon":"i2"})");
    f.resources.Put("PopItGroup/10201.json", R"({"groupId":10201,"groupName":"Sunny Dots","icon":"i1"})");
    f.Start();

    ResourcesDatabase kinds;
    std::vector<std::string> names;
    for (const auto& k : kinds.GetEveryResources()) names.push_back(k.name);
    EXPECT_EQ(names, (std::vector<std::string>{"0PopIt", "Soap", "Spinner"})) << "digits before letters, Soap before Spinner";
    ASSERT_NE(kinds.GetResources("Spinner"), nullptr);
    EXPECT_EQ(kinds.GetResources("Spinner")->id, "x") << "the kind is its asset name, not its id";
    EXPECT_EQ(kinds.GetResources("Soap")->type, ResourcesType::NonPopIt);
    EXPECT_EQ(kinds.GetResources("Soap")->coinValue, 20);

    PopItGroupDatabase groups;
    // An assertion that stops the test, because the next line follows the pointer and a null would
    // crash the run instead of reporting a failure.
    ASSERT_NE(groups.GetPopItGroupData(10201), nullptr);
    EXPECT_EQ(groups.GetPopItGroupData(10201)->groupName, "Sunny Dots");
    EXPECT_EQ(groups.GetPopItGroupData(10301)->icon, "i2");

    Console::StartCapture();
    EXPECT_EQ(kinds.GetResources("soap"), nullptr) << "ordinal comparison";
    EXPECT_EQ(groups.GetPopItGroupData(99), nullptr);
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "No Resource with id soap exists!"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "No PopItGroupData with id 99"));
}

TEST(DefinitionTables, BadDefinitionsAbortTheTable) {
    struct Case {
        const char* file;
        const char* content;
        // Held as a function because the table may be built only once the files of its case exist
        // and an engine has been started on them.
        std::function<void()> build;
        const char* error;
    };
    // Each case adds one bad file next to a good group.
    const Case cases[] = {
        {"PopItGroup/b.json", R"({"groupId":1,"groupName":"B","icon":"i"})", [] { PopItGroupDatabase(); },
         "PopItGroup/b: group id 1 is used by another asset"},
        {"PopItGroup/c.json", R"({"groupId":"2","groupName":"C","icon":"i"})", [] { PopItGroupDatabase(); },
         "PopItGroup/c: field 'groupId' is not a 32-bit integer"},
        {"GameResources/Bean.json", R"({"type":1,"sprite":"b"})", [] { ResourcesDatabase(); },
         "GameResources/Bean: field 'coinValue' is missing"},
        {"GameResources/Odd.json", R"({"type":4,"coinValue":1,"sprite":"o"})", [] { ResourcesDatabase(); },
         "field 'type' is 4"},
    };
    for (const auto& c : cases) {
        // A fresh folder and engine for each case, so that the bad file of one case cannot cause
        // the error expected from another.
        DefinitionFixture f;
        // This group has id 1, so b.json clashes with it although the file names differ. The id in
        // c.json is a quoted 2, and a JSON string is refused here, whereas a quoted number in a
        // CSV cell would be read as an integer.
        f.resources.Put("PopItGroup/a.json", R"({"groupId":1,"groupName":"A","icon":"i"})");
        f.resources.Put(c.file, c.content);
        f.Start();
        try {
            c.build();
            ADD_FAILURE() << "no error for " << c.file;
        } catch (const TableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // Starts on a folder without any definitions. A missing folder must be an error and not an
    // empty table, or the loss would show only at later lookups.
    DefinitionFixture none;
    none.Start();
    EXPECT_THROW(PopItGroupDatabase(), TableError) << "a missing folder";
    EXPECT_THROW(ResourcesDatabase(), TableError) << "a missing folder";
}
