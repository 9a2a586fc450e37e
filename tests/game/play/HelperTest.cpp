/*
 * Drives a storage's hired helper through its round trips: out over the doormat and the road,
 * across the panel of its group, and back home to unload what it popped. HelperWorld builds the
 * small world and has to run first, because Hire and the position checks reach the helper through
 * the storage it looks up. The tests then step the engine and read the helper's node index,
 * waiting state, inventory and speed. They cover the full route, a cleared panel, a full storage,
 * a locked or unreachable panel and the upgrade levels.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/game/play/PlayFixture.h"

using namespace playtest;
using engine::Vec3;

// Road R (0, 0), storage W (0, 1) south of it with its doormat at (0, 0, -2.5), panel A (1, 0)
// of group 10201: helper 1's. The helper's way out is the doormat, then the road's centre.
class HelperTest : public PlayTest {
protected:
    // The start string lists the ids of the tiles that are open from the beginning, so leaving out
    // 3 makes that tile one that must be bought. With panelOpen false the standard row 3 is
    // dropped, and a test can pass its own panel in extraRows without using the id twice.
    void HelperWorld(const std::string& extraRows = "", const std::string& start = "1 2 3", const std::string& upgrades = DefaultUpgrades,
                     bool panelOpen = true) {
        std::string rows = Row(1, 0, 0, TileType::NonType) + Row(2, 0, 1, TileType::Storage, 10101) +
                           (panelOpen ? Row(3, 1, 0, TileType::PopIt, 10201) : std::string()) + extraRows;
        Tables(rows, start, upgrades);
        MakeWorld();
        // The templates have to be in place before Generate, which builds the panel and the
        // storage from them.
        generator->popItTemplates = {MakePanelTemplate("Panel", 10201, 10201, Ids(16, "0PopIt"))};
        generator->storageTemplates = {MakeStorageTemplate(10101)};
        Generate();
        storage = &StorageOn(2);
        Engine().AdvanceSeconds(0.5);  // the helpers are placed on the doormat
    }

    // Level 1 in slot 0 is what puts the helper to work. The storage pointer is null until
    // HelperWorld has run.
    NPCInput& Hire() {
        storage->UpgradeHelper(0, 1);
        return *storage->npcs[0];
    }

    Vec3 HelperAt() const { return storage->npcs[0]->GetTransform().Position(); }

    FidgetStorage* storage = nullptr;
};

TEST_F(HelperTest, ATripGoesOutOverEveryNodeAndBackTheSameWay) {
    HelperWorld();
    NPCInput& helper = Hire();
    ASSERT_TRUE(helper.HasTrip());
    // Tiles lie 4 units apart, so panel (1, 0) is centred on x = 4 and its four nodes sit one unit
    // off that centre in x and z. The nodes are numbered 0 to 8: doormat, road, panel 2 to 5,
    // road, doormat, and last the place where the helper stood.
    const std::vector<Vec3> expected = {{0, 0, -2.5f}, {0, 0, 0},                                   // out
                                        {3, 0, -1},    {3, 0, 1},  {5, 0, 1}, {5, 0, -1},           // the panel
                                        {0, 0, 0},     {0, 0, -2.5f},                               // back
                                        HelperAt()};                                                // where it stood
    EXPECT_EQ(helper.Trip(), expected);
    EXPECT_EQ(helper.PopPathStartIndex(), 2);
    EXPECT_EQ(helper.PopPathEndIndex(), 5);
    EXPECT_FLOAT_EQ(helper.playerController->moveSpeed, 2 * 1.2f) << "level 1: 120 % of the editor speed";

    // Round the trip once: it pops what it walks over and unloads it all at home.
    std::set<int> visited;
    // The condition samples the node index while the trip runs, so a node that was jumped over
    // would be missing from the set.
    ASSERT_TRUE(Engine().RunUntil([&] {
        visited.insert(helper.NodeIndex());
        return helper.NodeIndex() == 8;
    }, 60 * 30));
    EXPECT_EQ(visited, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_GT(storage->StorageInventory().Count("0PopIt"), 0);
    EXPECT_EQ(helper.playerController->GetInventory().Count("0PopIt"), 0) << "unloaded on the doormat";
    // What a helper pops goes into the storage and must not count as resources the player has
    // gathered.
    EXPECT_EQ(Totals().ResourcesDictionary().Get("0PopIt"), 0);
    EXPECT_LT(engine::Vec3::Distance(HelperAt(), storage->npcStartingPoint->GetTransform().Position()), 1.0f)
        << "the trip ends near the storage";
}

TEST_F(HelperTest, AClearedGroupIsSkippedFromItsFirstNode) {
    HelperWorld();
    // The player stands on the panel, so it does not flip once cleared.
    MakePlayer({4, 0, 1.5f});
    Engine().RunFrames(2);
    // The bubbles are completed by hand before Hire, so the group is already clear when the helper
    // sets out.
    for (PopItController* bubble : PanelOn(3).PopIts()) {
        bubble->curProgress = 1;
        bubble->UpdateProgress({});
    }
    ASSERT_TRUE(Group(10201).IsClear());
    NPCInput& helper = Hire();
    std::set<int> visited;
    ASSERT_TRUE(Engine().RunUntil([&] {
        visited.insert(helper.NodeIndex());
        return helper.NodeIndex() == 7;
    }, 60 * 30));
    // The helper still walks to node 2, finds the group clear there and goes on at node 6, leaving
    // out 3, 4 and 5. Node 8 is absent because the run stops at 7.
    EXPECT_EQ(visited, (std::set<int>{0, 1, 2, 6, 7})) << "from the first panel node straight back";
}

TEST_F(HelperTest, OnItsWayBackAFullStorageStopsTheHelperUntilThePlayerEmptiesIt) {
    // Capacity 1, and full already.
    Inventory full;
    full.Add("0PopIt", 1);
    // The contents are saved under the storage's own id before the world exists, so the storage
    // comes up already full.
    full.Save("inventory_storage_10101");
    HelperWorld("", "1 2 3", "10101,1,1,-1,30,120,250\n");
    NPCInput& helper = Hire();
    ASSERT_TRUE(Engine().RunUntil([&] { return helper.IsPending(); }, 60 * 30));
    EXPECT_EQ(helper.NodeIndex(), 6) << "stopped at the road's centre";
    EXPECT_TRUE(helper.messageObject->ActiveSelf());
    EXPECT_STREQ(helper.StateName(), "waiting");
    const int carried = helper.playerController->GetInventory().Count("0PopIt");
    EXPECT_GT(carried, 0);
    const Vec3 stoppedAt = HelperAt();
    Engine().AdvanceSeconds(2);
    EXPECT_LT(engine::Vec3::Distance(HelperAt(), stoppedAt), 0.05f) << "it waits where it is";

    // The player empties the storage: the helper goes on and unloads what fits.
    PlayerController& player = MakePlayer({-0.5f, 0, 0.5f});
    Engine().Step();
    player.GetTransform().SetPosition({0, 0, -3});
    Engine().Step();
    EXPECT_FALSE(helper.IsPending());
    EXPECT_FALSE(helper.messageObject->ActiveSelf());
    // The player steps away again, so that what the helper unloads stays in the storage and fills
    // its single place.
    player.GetTransform().SetPosition({-1.5f, 0, 1.5f});
    ASSERT_TRUE(Engine().RunUntil([&] { return helper.NodeIndex() == 7 && helper.IsPending(); }, 60 * 10));
    EXPECT_EQ(storage->StoredTotal(), 1) << "one fits, the rest is lost";
    EXPECT_EQ(helper.playerController->GetInventory().Count("0PopIt"), 0);
    EXPECT_TRUE(helper.messageObject->ActiveSelf()) << "its own load filled the storage: it waits on the doormat";
}

TEST_F(HelperTest, AHelperWithoutAnUnlockedPanelWaitsForOne) {
    // Tile 3 is in the table but not among the open ones, so the group has a panel that nobody can
    // reach yet.
    HelperWorld(Row(3, 1, 0, TileType::PopIt, 10201, 600, 10), "1 2", DefaultUpgrades, false);
    NPCInput& helper = Hire();
    Engine().AdvanceSeconds(1);
    EXPECT_FALSE(helper.HasTrip());
    EXPECT_STREQ(helper.StateName(), "idle");
    const Vec3 stood = HelperAt();
    EXPECT_LT(engine::Vec3::Distance(stood, storage->npcStartingPoint->GetTransform().Position()), 0.01f);

    Tile(3).purchaseSlot->Purchase();
    Engine().Step();
    EXPECT_TRUE(helper.HasTrip()) << "planned at the first step after the panel opened";
}

TEST_F(HelperTest, WithNoWayToItsPanelTheHelperLooksAgainLater) {
    // The panel (4, 0) touches a road (3, 0) the storage cannot reach until (1, 0) and (2, 0) open.
    HelperWorld(Row(4, 3, 0, TileType::NonType) + Row(5, 4, 0, TileType::PopIt, 10201) +
                    Row(6, 1, 0, TileType::NonType, 0, 600, 10) + Row(7, 2, 0, TileType::NonType, 0, 600, 10),
                "1 2 4 5", DefaultUpgrades, false);
    NPCInput& helper = Hire();
    Engine().AdvanceSeconds(3);
    EXPECT_FALSE(helper.HasTrip());
    EXPECT_TRUE(helper.Owner().ActiveSelf());
    Tile(6).purchaseSlot->Purchase();
    Tile(7).purchaseSlot->Purchase();
    // Opening the road does not have to bring a trip at the very next step, since the helper
    // retries after a while; hence a run with a limit.
    ASSERT_TRUE(Engine().RunUntil([&] { return helper.HasTrip(); }, 120));
    const std::vector<Vec3>& trip = helper.Trip();
    ASSERT_GE(trip.size(), 5u);
    EXPECT_EQ(trip[4], (Vec3{12, 0, 0})) << "out over (0, 0), (1, 0), (2, 0) and (3, 0)";
}

TEST_F(HelperTest, EachLevelAddsItsShareOfTheEditorSpeed) {
    HelperWorld();
    NPCInput& helper = Hire();
    struct Case {
        int level;
        float speed;
    };
    // Speed is 2 × (1 + 0.2 × level), so level 3 gives 3.2 and level 5 gives 4. Going from 5 back
    // to 2 shows that each level is worked out from the editor speed and not from the speed before
    // it.
    for (const Case& c : {Case{1, 2.4f}, Case{3, 3.2f}, Case{5, 4}, Case{2, 2.8f}}) {
        storage->UpgradeHelper(0, c.level);
        EXPECT_NEAR(helper.playerController->moveSpeed, c.speed, 1e-5f) << c.level;
        EXPECT_EQ(helper.Level(), c.level);
    }
}
