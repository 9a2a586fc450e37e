/*
 * Plays whole shop sales through the running engine and checks the coins, the units left over and
 * the frames on which transfers happen. A test builds the counter with MakeShop, steps once with
 * the player ten units away, fills an inventory and moves the player onto the counter; the next
 * step starts the sale. Sell listens to the coin event of the shared totals to turn those frames
 * into batches and gaps.
 */
#include <gtest/gtest.h>

#include "game/tl/EventBroadcaster.h"
#include "game/world/GameEvents.h"
#include "tests/game/play/PlayFixture.h"

using namespace playtest;
using engine::Vec3;

class ShopTest : public PlayTest {
protected:
    ShopTest() { Tables("", "1 2"); }

    // Shop 10101 (0PopIt 1, 1PopIt 3, Spinner 5 coins) with its counter trigger at `at`.
    FidgetShop& MakeShop(Vec3 at, int sellMaxCount = 100) {
        engine::SceneObject& object = Scenes().Create("Shop");
        object.SetLayer(LayerOf("BuildingTrigger"));
        object.GetTransform().SetPosition(at);
        // The box reaches only a few units round the counter, so a character at z -10 or -20 is
        // outside and one moved to the shop's position is inside.
        object.AddComponent<engine::BoxCollider>(Vec3{3, 2, 2.4f}).isTrigger = true;
        auto& shop = object.AddComponent<FidgetShop>();
        shop.storeIndex = 10101;
        shop.sellMaxCount = sellMaxCount;
        return shop;
    }

    // Coin transfers per frame while the sale runs (frames without one left out), and how many
    // frames apart those frames are.
    struct Sale {
        std::vector<int> batches;
        std::vector<int> gaps;
    };
    // Steps the engine and counts the coin events of each step; 25 Spinners give batches 11, 10, 4
    // and gaps 3, 3. The handler writes to a local by reference, so it has to be removed before
    // the return.
    Sale Sell(int frames) {
        Sale sale;
        int count = 0;
        int last = -1;
        engine::EventKey key = Totals().OnCoinChanged.Add([&](int) { ++count; });
        for (int i = 0; i < frames; ++i) {
            count = 0;
            Engine().Step();
            if (!count) continue;
            sale.batches.push_back(count);
            // The first batch has none before it (last is still -1), so there is one gap fewer
            // than batches.
            if (last >= 0) sale.gaps.push_back(i - last);
            last = i;
        }
        Totals().OnCoinChanged.Remove(key);
        return sale;
    }
    std::vector<int> Batches(int frames) { return Sell(frames).batches; }
};

TEST_F(ShopTest, SellsEverythingCarriedInBatchesOfTenAfterTheFirstEleven) {
    struct Case {
        const char* name;
        const char* kind;
        int units;
        std::vector<int> batches;
        int coins;
    };
    // At most 100 transfers carry a sale, so up to 100 units go one by one and larger loads are
    // spread: 11 + 8 x 10 + 9 = 100 in the rows from 100 units up.
    const Case cases[] = {
        {"7 at 5: all in the first frame", "Spinner", 7, {7}, 35},
        {"25: 0-10, then 11-20, then 21-24", "Spinner", 25, {11, 10, 4}, 125},
        {"100: one unit each, nine pauses", "0PopIt", 100, {11, 10, 10, 10, 10, 10, 10, 10, 10, 9}, 100},
        {"101 at 3: the first takes 2 for 6", "1PopIt", 101, {11, 10, 10, 10, 10, 10, 10, 10, 10, 9}, 303},
        {"250 at 3: 100 transfers pay more than 750", "1PopIt", 250, {11, 10, 10, 10, 10, 10, 10, 10, 10, 9}, 850},
        {"nothing carried: nothing sold", "Spinner", 0, {}, 0},
    };
    float x = 0;
    for (const Case& c : cases) {
        // Each case gets its own shop 20 units further on, so the shops left by earlier cases stay
        // out of reach.
        x += 20;
        Totals().ResourcesDictionary().Clear();  // each player starts with the totals
        MakeShop({x, 0, 0});
        PlayerController& player = MakePlayer({x, 0, -10});
        Engine().Step();
        player.GetInventory().Add(c.kind, c.units);
        const int coins = Totals().CoinCount();
        player.GetTransform().SetPosition({x, 0, 0});
        Sale sale = Sell(120);
        EXPECT_EQ(sale.batches, c.batches) << c.name;
        // A pause of 0.05 s between batches: three frames at 60 a second.
        const size_t pauses = c.batches.empty() ? 0 : c.batches.size() - 1;
        EXPECT_EQ(sale.gaps, std::vector<int>(pauses, 3)) << c.name;
        EXPECT_EQ(Totals().CoinCount() - coins, c.coins) << c.name;
        EXPECT_EQ(player.GetInventory().Count(c.kind), 0) << c.name << ": exactly what was carried";
        player.Owner().SetActive(false);
    }
}

TEST_F(ShopTest, The101stUnitGoesWithTheFirstTransfer) {
    MakeShop({0, 0, 0});
    PlayerController& player = MakePlayer({0, 0, -10});
    Engine().Step();
    player.GetInventory().Add("1PopIt", 101);
    std::vector<int> paid;
    // The event passes the new total, so the pay of one transfer is the difference from the total
    // before it.
    int last = Totals().CoinCount();
    Totals().OnCoinChanged.Add([&](int total) {
        paid.push_back(total - last);
        last = total;
    });
    player.GetTransform().SetPosition({0, 0, 0});
    Engine().Step();
    ASSERT_GE(paid.size(), 2u);
    // 101 units in 100 transfers leave one over; it joins the first, which pays 2 x 3 = 6, while
    // the next pays 3.
    EXPECT_EQ(paid[0], 6);
    EXPECT_EQ(paid[1], 3);
    EXPECT_EQ(player.GetInventory().Count("1PopIt"), 101 - 2 - 10) << "11 transfers, the first of 2 units";
}

TEST_F(ShopTest, ReenteringDuringASaleSellsNothingTwice) {
    MakeShop({0, 0, 0});
    PlayerController& player = MakePlayer({0, 0, -10});
    Engine().Step();
    player.GetInventory().Add("1PopIt", 250);
    int enters = 0, exits = 0;
    Orvane::TL::EventBroadcaster::Subscribe<GameEvents::PlayerEnter>([&](const GameEvents::PlayerEnter& e) {
        if (e.type == ObjectType::Shop) ++enters;
    });
    Orvane::TL::EventBroadcaster::Subscribe<GameEvents::PlayerExit>([&](const GameEvents::PlayerExit& e) {
        if (e.type == ObjectType::Shop) ++exits;
    });
    const int coins = Totals().CoinCount();
    player.GetTransform().SetPosition({0, 0, 0});
    Engine().Step();
    player.GetTransform().SetPosition({0, 0, -10});
    Engine().Step();
    player.GetTransform().SetPosition({0, 0, 0});
    Engine().RunFrames(120);
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(player.GetInventory().Count("1PopIt"), 0) << "never below what was carried";
    EXPECT_EQ(Totals().CoinCount() - coins, 850) << "one sale's pay";
    // The 250 units were put straight into the player's inventory and not counted into the totals,
    // so selling them takes the totals below zero.
    EXPECT_EQ(Totals().ResourcesDictionary().Get("1PopIt"), -250) << "the totals lose what was sold";
}

TEST_F(ShopTest, UnitsGainedDuringASaleAreKeptAndHelpersSellNothing) {
    FidgetShop& shop = MakeShop({0, 0, 0});
    PlayerController& player = MakePlayer({0, 0, -10});
    engine::SceneObject& helperObject = Scenes().Create("Helper");
    helperObject.GetTransform().SetPosition({0, 0, -20});
    PlayerController& helper = AddCharacterParts(helperObject, "NPC", 2);
    int enters = 0;
    Orvane::TL::EventBroadcaster::Subscribe<GameEvents::PlayerEnter>([&](const GameEvents::PlayerEnter&) { ++enters; });
    Engine().Step();
    helper.GetInventory().Add("0PopIt", 40);
    helper.GetTransform().SetPosition({0, 0, 0});
    Engine().RunFrames(10);
    EXPECT_EQ(helper.GetInventory().Count("0PopIt"), 40);
    EXPECT_EQ(enters, 0) << "not on the player's layer";

    player.GetInventory().Add("0PopIt", 40);
    player.GetTransform().SetPosition({0, 0, 0});
    Engine().Step();
    // 40 units go as 11, 10, 10 and 9, so 29 are still to be sold when the five new ones arrive.
    EXPECT_TRUE(shop.IsSelling(player, "0PopIt"));
    player.GetInventory().Add("0PopIt", 5);
    Engine().RunFrames(60);
    EXPECT_FALSE(shop.IsSelling(player, "0PopIt"));
    EXPECT_EQ(player.GetInventory().Count("0PopIt"), 5);
}

// A limit of 0 counts as one transfer: the 9 Spinners go together for 9 x 5 = 45, in a single coin
// event.
TEST_F(ShopTest, AZeroTransferLimitStillSellsInOneTransfer) {
    MakeShop({0, 0, 0}, 0);
    PlayerController& player = MakePlayer({0, 0, -10});
    Engine().Step();
    player.GetInventory().Add("Spinner", 9);
    const int coins = Totals().CoinCount();
    player.GetTransform().SetPosition({0, 0, 0});
    EXPECT_EQ(Batches(20), (std::vector<int>{1}));
    EXPECT_EQ(Totals().CoinCount() - coins, 45);
    EXPECT_EQ(player.GetInventory().Count("Spinner"), 0);
}
