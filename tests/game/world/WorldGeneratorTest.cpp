/*
 * Feeds small tile tables to the world generator and checks the tiles, buildings, walls,
 * visibility and saved progress that come out. Each test writes its rows, makes the world, adds
 * templates or listeners, and then generates with one engine step; anything set after that step
 * comes too late to shape the world. Results are read from the world's maps, the tile states, the
 * saved data or the captured log. Failed generation is recognised by the world's generated flag
 * staying false together with a logged error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/world/GameEvents.h"
#include "tests/game/world/WorldFixture.h"

using namespace worldtest;
using State = IslandTile::State;

namespace {

// Collects names into a set, so the comparison does not depend on the order of the wall map. Empty
// references are skipped.
std::set<std::string> WallNames(const World& world) {
    std::set<std::string> names;
    for (const auto& [coords, wall] : world.Maps().walls)
        if (wall) names.insert(wall->name);
    return names;
}

// Keeps the order of the world's list, because that order is itself under test.
std::vector<int> TileIds(const World& world) {
    std::vector<int> ids;
    for (const IslandTile* tile : world.Tiles()) ids.push_back(tile->id);
    return ids;
}

}  // namespace

// The ids 3, 1, 2 are deliberately unsorted, so table order and id order give different results.
TEST_F(WorldTest, BuildsOneTilePerLandRowInTableOrderAtItsCell) {
    Tables(Row(3, 5, 5, TileType::NonType) + Row(1, 6, 5, TileType::NonType) + Row(9, 7, 5, TileType::Water) +
               Row(2, 6, 6, TileType::NonType),
           "", "3 1");
    MakeWorld({5, 5});
    Generate();
    EXPECT_EQ(TileIds(*world), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(world->GetIslandTile(Vector2Int{7, 5}), nullptr) << "water makes no tile";
    // Tile 2 is at (6,6) with the origin at (5,5). One cell is 4 units and y grows towards
    // negative z, which gives (4, 0, -4).
    EXPECT_EQ(Tile(2).GetTransform().LocalPosition(), (engine::Vec3{4, 0, -4}));
    EXPECT_EQ(&Tile(2).Owner().GetTransform().Parent()->Owner(), &world->Owner());
    EXPECT_EQ(Tile(1).Coords, (Vector2Int{6, 5}));
}

TEST_F(WorldTest, TakesTheTemplateOfTheRoadOrTheFirstOne) {
    Tables(Row(1, 5, 5, TileType::NonType, 0, 601) + Row(2, 6, 5, TileType::NonType, 0, 777) +
               Row(3, 7, 5, TileType::NonType, 0, 600),
           "", "1 2");
    MakeWorld();
    // Two templates share road 601, and the first of them in the list must win.
    generator->tileTemplates.push_back(MakeTileTemplate("Tile_601", 601));
    generator->tileTemplates.push_back(MakeTileTemplate("Tile_601_second", 601));
    Generate();
    EXPECT_EQ(Tile(1).Owner().name, "Tile_601");
    EXPECT_EQ(Tile(2).Owner().name, "Tile_600") << "no template for road 777: the first";
    EXPECT_EQ(Tile(3).Owner().name, "Tile_600");
    EXPECT_EQ(Tile(2).roadId, 777) << "the tile keeps the row's road";
}

TEST_F(WorldTest, PlacesBuildingsAndPanelsByTypeValueWithTheFirstTemplateAsFallback) {
    // The value 10201 appears on a store, a storage and a character upgrade, so the type has to
    // choose the template list before the value chooses within it. 55555 and 42 match no template
    // and test the fallback.
    Tables(Row(1, 5, 5, TileType::NonType) + Row(2, 6, 5, TileType::PopIt, 10301) +
               Row(3, 7, 5, TileType::PopIt, 55555) + Row(4, 8, 5, TileType::Store, 10201) +
               Row(5, 9, 5, TileType::Store, 10101) + Row(6, 10, 5, TileType::Storage, 10201) +
               Row(7, 11, 5, TileType::Minigame, 42) + Row(8, 12, 5, TileType::CharacterUpgrade, 10201),
           "", "1 2");
    MakeWorld();
    generator->popItTemplates = {MakePanelTemplate("Panel_10201", 10201, 10201),
                                 MakePanelTemplate("Panel_10301", 10301, 10301)};
    generator->storeTemplates = {MakeBuildingTemplate("Shop_10101", TileType::Store, 10101),
                                 MakeBuildingTemplate("Shop_10201", TileType::Store, 10201)};
    generator->storageTemplates = {MakeBuildingTemplate("Storage_10101", TileType::Storage, 10101),
                                   MakeBuildingTemplate("Storage_10201", TileType::Storage, 10201)};
    generator->minigameTemplates = {MakeBuildingTemplate("Spinner", TileType::Minigame, 10101)};
    Generate();

    // Panels stand on the tile object, buildings on its land.
    auto placedName = [](IslandTile& tile, bool onLand) {
        // Looks through the direct children of the tile or of its land and returns the name of the
        // first that carries a fake, or "-" if none does. A panel is on the child itself, a
        // building one level deeper.
        const engine::Transform& parent = onLand ? *tile.LandTransform() : tile.GetTransform();
        for (engine::Transform* child : parent.Children()) {
            const engine::SceneObject& o = child->Owner();
            if (o.GetComponent<FakePanel>() || o.GetComponentInChildren<FakeBuilding>(true)) return o.name;
        }
        return std::string("-");
    };
    EXPECT_EQ(placedName(Tile(2), false), "Panel_10301");
    EXPECT_EQ(placedName(Tile(3), false), "Panel_10201") << "unknown pop-it id: the first template";
    EXPECT_EQ(placedName(Tile(4), true), "Shop_10201");
    EXPECT_EQ(placedName(Tile(6), true), "Storage_10201");
    EXPECT_EQ(placedName(Tile(7), true), "Spinner") << "unknown minigame id: the first template";
    EXPECT_EQ(placedName(Tile(8), true), "-") << "other kinds place nothing";

    // Shops are registered under the row's id, whatever template they came from.
    auto* shop = dynamic_cast<FakeBuilding*>(world->GetStore(10201));
    ASSERT_NE(shop, nullptr);
    // The world hands out the component on the body, so the name of the placed template is on its
    // parent.
    EXPECT_EQ(shop->Owner().GetTransform().Parent()->Owner().name, "Shop_10201");
    EXPECT_NE(world->GetStore(10101), nullptr);

    // Groups by the panel's group id, each made once; panels and storages start once every tile exists.
    auto* group10201 = dynamic_cast<FakeGroup*>(world->GetPopItGroup(10201));
    auto* group10301 = dynamic_cast<FakeGroup*>(world->GetPopItGroup(10301));
    ASSERT_NE(group10201, nullptr);
    ASSERT_NE(group10301, nullptr);
    EXPECT_EQ(group10201->popIts.size(), 1u);
    EXPECT_EQ(group10301->popIts.size(), 1u);
    for (int id : {2, 3}) {
        auto* panel = Tile(id).Owner().GetComponentInChildren<FakePanel>(true);
        EXPECT_EQ(panel->initialized, 1);
        // The table has eight land rows. A smaller number would mean that the panel was started
        // while tiles were still being made.
        EXPECT_EQ(panel->tilesAtInitialize, 8u);
    }
    EXPECT_EQ(Tile(6).Owner().GetComponentInChildren<FakeBuilding>(true)->initialized, 1);
    EXPECT_EQ(Tile(4).Owner().GetComponentInChildren<FakeBuilding>(true)->initialized, 0) << "only storages";
    // Tile 2 is one of the start tiles "1 2", while tile 3 is not.
    EXPECT_EQ(Tile(2).Owner().GetComponentInChildren<FakePanel>(true)->landActivated, 1)
        << "a start tile opens its panel's land once";
    EXPECT_EQ(Tile(3).Owner().GetComponentInChildren<FakePanel>(true)->landActivated, 0) << "locked land";
}

TEST_F(WorldTest, WallsBlockLockedTilesAndEveryEmptyCellTouchingATile) {
    // A (5,5) unlocked, B (6,5) locked, water at (5,6).
    Tables(Row(1, 5, 5, TileType::NonType) + Row(2, 6, 5, TileType::NonType) + Row(9, 5, 6, TileType::Water), "",
           "1 0");
    MakeWorld({5, 5});
    Generate();
    // The open tile (5,5) touches (4,5), (5,4), (5,6) and the locked (6,5). The locked tile adds
    // (7,5), (6,4) and (6,6), seven walls in all. Water counts as an empty cell, and diagonal
    // cells such as (4,4) get no wall.
    EXPECT_EQ(WallNames(*world),
              (std::set<std::string>{"Collider [6,5]", "Collider [4,5]", "Collider [5,4]", "Collider [5,6]",
                                     "Collider [7,5]", "Collider [6,4]", "Collider [6,6]"}));
    // The reference is taken before the purchase, because afterwards the map no longer has an
    // entry for this cell.
    engine::SceneObject& wall = *world->Maps().walls.at({6, 5});
    EXPECT_EQ(wall.Layer(), engine::Layers::Current().NameToLayer("Collider"));
    EXPECT_EQ(wall.GetTransform().Position(), (engine::Vec3{4, 0, 0}));
    // A scale of 4 makes the wall fill its whole cell.
    EXPECT_EQ(wall.GetTransform().LocalScale(), (engine::Vec3{4, 4, 4}));
    EXPECT_NE(wall.GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(&wall.GetTransform().Parent()->Owner(), generator->wallParent.Get());

    // Buying B opens its own cell only.
    Totals().AddCoin(100);
    // Tile 2 costs the default 10 coins, so this payment is more than enough to unlock it.
    Slot(2).PayCoin(100);
    EXPECT_FALSE(wall.ActiveSelf());
    EXPECT_EQ(world->Maps().walls.count({6, 5}), 0u);
    // Seven less one: the cells around the bought tile have no land, so their walls stay.
    EXPECT_EQ(WallNames(*world).size(), 6u);
}

// S (5,5) start; L (6,5) next to it; F (7,5) two away; K (5,4) next to S but keyed on F;
// Z (4,5) keyed on a tile that does not exist; D (20,20) not connected.
class VisibilityTest : public WorldTest {
protected:
    // In the key table "3,4" makes tile 3 the key of tile 4. Each tile costs 10, so the 1000 coins
    // cover whatever the tests buy.
    void SetUp() override {
        Tables(Row(1, 5, 5, TileType::NonType) + Row(2, 6, 5, TileType::NonType) + Row(3, 7, 5, TileType::NonType) +
                   Row(4, 5, 4, TileType::NonType) + Row(5, 4, 5, TileType::NonType) +
                   Row(6, 20, 20, TileType::NonType),
               "3,4\n777,5\n", "1 0");
        MakeWorld({5, 5});
        Generate();
        Totals().AddCoin(1000);
    }
    // Lists the states by id from 1 to 6, so one comparison covers the whole layout.
    std::vector<State> States() {
        std::vector<State> out;
        for (int id = 1; id <= 6; ++id) out.push_back(Tile(id).GetState());
        return out;
    }
};

TEST_F(VisibilityTest, ShowsTheSlotsNextToOpenLandAndHidesTheRest) {
    // Tile 2 touches the start tile and is offered, while tile 3 is one step too far. Tile 4
    // touches the start tile as well but waits for its key. Tile 5 names a key that does not exist
    // and is offered as if it had none. Tile 6 is never reached from open land and keeps its first
    // state.
    EXPECT_EQ(States(), (std::vector<State>{State::Unlocked, State::Locked, State::Invisible, State::Invisible,
                                            State::Locked, State::Unknown}));
    EXPECT_TRUE(Tile(2).purchaseSlotObj->ActiveSelf());
    EXPECT_FALSE(Tile(2).landObj->ActiveSelf());
    EXPECT_FALSE(Tile(3).purchaseSlotObj->ActiveSelf());
    EXPECT_TRUE(Tile(1).landObj->ActiveSelf());
}

TEST_F(VisibilityTest, UnlockingRevealsNeighboursAndKeyTargetsWhereverTheyAre) {
    Slot(2).PayCoin(10);
    EXPECT_EQ(Tile(3).GetState(), State::Locked) << "neighbour of the bought tile";
    // Tile 4 at (5,4) has had open land beside it from the start, so the key alone keeps it
    // hidden.
    EXPECT_EQ(Tile(4).GetState(), State::Invisible) << "its key is still locked";
    // Tile 3 could be bought only because the purchase before it made it visible, so the two
    // payments have to come in this order.
    Slot(3).PayCoin(10);
    EXPECT_EQ(Tile(4).GetState(), State::Locked) << "its key opened, three cells away";
    EXPECT_TRUE(Tile(4).purchaseSlotObj->ActiveSelf());
}

TEST_F(WorldTest, NeighbourSearchStaysInsideTheGrid) {
    // Rows are placed just outside the range of 1 to 99 on purpose: tiles at x = 0, y = 0 and y =
    // 100. An empty answer then proves that the search stopped at the edge, not that there was
    // nothing to find.
    Tables(Row(1, 1, 50, TileType::NonType) + Row(2, 0, 50, TileType::NonType) + Row(3, 99, 50, TileType::NonType) +
               Row(4, 98, 50, TileType::NonType) + Row(5, 50, 1, TileType::NonType) + Row(6, 50, 0, TileType::NonType) +
               Row(7, 50, 99, TileType::NonType) + Row(8, 50, 100, TileType::NonType) +
               Row(9, 2, 50, TileType::NonType),
           "", "1 0");
    MakeWorld();
    Generate();
    auto ids = [&](Vector2Int c) {
        std::vector<int> out;
        for (IslandTile* t : generator->GetNeighborTiles(c)) out.push_back(t->id);
        return out;
    };
    // Tile 2 at (0,50) is left out, while tile 9 at (2,50) on the other side is found.
    EXPECT_EQ(ids({1, 50}), (std::vector<int>{9})) << "no left neighbour at x = 1";
    EXPECT_EQ(ids({99, 50}), (std::vector<int>{4})) << "no right neighbour at x = 99";
    EXPECT_EQ(ids({50, 1}), (std::vector<int>{})) << "no upper neighbour at y = 1";
    EXPECT_EQ(ids({50, 99}), (std::vector<int>{})) << "no lower neighbour at y = 99";
    // Seen from x = 2, the tile at x = 1 is a normal neighbour, so the limit applies to the cell
    // being looked up.
    EXPECT_EQ(ids({2, 50}), (std::vector<int>{1}));
}

TEST_F(WorldTest, SavedProgressIsRestoredWithoutBroadcasts) {
    Tables(Row(1, 5, 5, TileType::NonType) + Row(2, 6, 5, TileType::NonType, 0, 600, 100) +
               Row(3, 7, 5, TileType::NonType, 0, 600, 100),
           "", "1 3");
    // Saved before the world is made, as progress from an earlier session would be.
    Saved().CoinPaid(1, 2, 30);
    int unlockedBroadcasts = 0;
    // Subscribed before generation, so a broadcast made while restoring would be counted.
    Orvane::TL::EventBroadcaster::Subscribe<GameEvents::LandUnlocked>(
        [&](const GameEvents::LandUnlocked&) { ++unlockedBroadcasts; });
    MakeWorld({5, 5});
    Generate();
    EXPECT_TRUE(Tile(3).IsUnlocked());
    EXPECT_EQ(unlockedBroadcasts, 0);
    // 30 of the 100 coins were paid earlier, which leaves 70. The label must show the same number
    // without any new payment.
    EXPECT_EQ(Slot(2).CostLeft(), 70);
    EXPECT_EQ(Slot(2).purchaseCostDisplay->text, "70");
}

TEST_F(WorldTest, UnlocksAndPaymentsAreSaved) {
    Tables(Row(1, 5, 5, TileType::NonType) + Row(2, 6, 5, TileType::NonType, 0, 600, 100), "", "1 0");
    MakeWorld({5, 5});
    Generate();
    Totals().AddCoin(500);
    Slot(2).PayCoin(40);
    // Ends the payment before the saved amount is read. The unlocking payment below is checked
    // without such a call.
    Slot(2).PayCoinEnd();
    EXPECT_EQ(Saved().GetTileState(1, 2).coinPaid, 40);
    // After the 40 coins, 60 are left to pay, so 100 is enough to unlock the tile.
    Slot(2).PayCoin(100);
    EXPECT_TRUE(Saved().GetTileState(1, 2).isUnlocked);
}

TEST_F(WorldTest, GeneratingDoneIsRaisedBeforeIsGeneratedIsSet) {
    Tables(Row(1, 5, 5, TileType::NonType), "", "1 0");
    MakeWorld();
    std::vector<bool> seen;
    // Reads the flag while the event is being raised. Listeners run while it is still false, so
    // they cannot use it to tell that the tiles are ready. The single entry also shows that the
    // event is raised once.
    world->OnGeneratingDone.Add([&] { seen.push_back(world->IsGenerated); });
    Generate();
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    EXPECT_TRUE(world->IsGenerated);
}

TEST_F(WorldTest, BadTablesAndTemplatesStopGeneration) {
    struct Case {
        const char* name;
        std::string rows;
        bool withShopTemplates;
        const char* logged;
    };
    // Each table breaks one rule and expects its own message. Shop templates are supplied except
    // where their absence is the point, so a case cannot fail for another case's reason.
    const Case cases[] = {
        {"two rows on one cell", Row(1, 5, 5, TileType::NonType) + Row(2, 5, 5, TileType::NonType), true,
         "tiles 1 and 2 are both on (5,5)"},
        {"two shops with one id", Row(1, 5, 5, TileType::Store, 7) + Row(2, 6, 5, TileType::Store, 7), true,
         "two shops have the id 7"},
        {"no land tile", Row(1, 5, 5, TileType::Water), true, "world 1 has no land tile"},
        {"no template for a needed kind", Row(1, 5, 5, TileType::Store, 7), false, "there are no shop templates"},
        {"no pop-it templates", Row(1, 5, 5, TileType::PopIt, 7), true, "there are no pop-it panel templates"},
    };
    for (const Case& c : cases) {
        Reset();
        // Without this, a message from an earlier case could satisfy the check. The capture itself
        // stays on.
        engine::Console::ClearCaptured();
        Tables(c.rows, "", "1 0");
        MakeWorld();
        if (c.withShopTemplates) generator->storeTemplates = {MakeBuildingTemplate("Shop", TileType::Store, 7)};
        bool done = false;
        // The done event must not be raised either, as listeners would take a half-built world for
        // a finished one.
        world->OnGeneratingDone.Add([&] { done = true; });
        Generate();
        EXPECT_FALSE(done) << c.name;
        EXPECT_FALSE(world->IsGenerated) << c.name;
        EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, c.logged)) << c.name;
        // The world of this case is removed, and a frame is run, before the next case makes its
        // own in the same engine.
        engine.GetScenes().Destroy(world->Owner());
        engine.Step();
    }
}

TEST_F(WorldTest, AWorldMissingFromTheTableStopsGeneration) {
    Tables(Row(1, 5, 5, TileType::NonType), "", "1 0");
    MakeWorld();
    // Row writes world 1 into each line, so world 2 has no rows. The id is changed before the
    // engine step because generation reads it there.
    world->worldId = 2;
    Generate();
    EXPECT_FALSE(world->IsGenerated);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "the tile table has no world 2"));
}
