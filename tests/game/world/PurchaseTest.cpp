/*
 * Tests how tiles are bought, from the step formula through a slot's arithmetic to a purchaser
 * that pays over time. The first tests call PayCoin by hand; the later ones move a kinematic body
 * onto slots and let the physics trigger and the clock drive the payments. Coins are taken from
 * the shared totals at each step, while the amount paid stays in the slot until leaving,
 * completing or pausing records it in the saved world.
 */
#include <gtest/gtest.h>

#include "engine/CircleCollider.h"
#include "engine/Rigidbody.h"
#include "engine/SaveStore.h"
#include "game/content/WorldLayers.h"
#include "game/data/GameSaver.h"
#include "game/world/Purchaser.h"
#include "tests/game/world/WorldFixture.h"

using namespace worldtest;
using LockMode = PurchaseSlot::LockMode;

TEST(PurchaserStep, IsTheTruncatedSquareRootOfTheFullPrice) {
    // Truncation shows at 50 (7.07 gives 7) and 15000 (122.47 gives 122). The negative price needs
    // a rule of its own, since its square root would be NaN, which has no defined conversion to
    // int.
    const std::pair<int, int> cases[] = {{100, 10}, {50, 7}, {0, 0}, {1, 1}, {3, 1}, {15000, 122}, {-4, 0}};
    for (auto [price, step] : cases) EXPECT_EQ(Purchaser::StepAmount(price), step) << price;
}

TEST_F(WorldTest, PayingTakesWhatThePlayerHasUpToWhatIsLeft) {
    struct Case {
        const char* name;
        int cost, paid, coins, amount;
        bool completes;
        int coinsAfter;
        const char* text;
        bool arrowShown;
    };
    // A step pays the smallest of the amount, the coins and what is left. In the first row that is
    // min(7, 4, 30) = 4, which leaves 26; in the second min(10, 50, 5) = 5, which leaves 45 coins.
    // A slot with nothing left completes before coins matter. The last row keeps its arrow
    // although it pays nothing, because there are coins and a price still to pay.
    const Case cases[] = {
        {"step clamped to the coins", 50, 20, 4, 7, false, 0, "26", true},
        {"step clamped to what is left", 100, 95, 50, 10, true, 45, "0", false},
        {"no coins: nothing happens", 50, 0, 0, 7, false, 0, "50", false},
        {"negative total: nothing happens", 50, 0, -5, 7, false, -5, "50", false},
        {"a price of 0 completes without coins", 0, 0, 0, 0, true, 0, "0", false},
        {"nothing left completes without coins", 30, 30, 0, 5, true, 0, "0", false},
        {"a negative step pays nothing", 100, 0, 1000, -3, false, 1000, "100", true},
    };
    for (const Case& c : cases) {
        engine::Ref<IslandTile> tmpl = MakeTileTemplate(c.name, 600);
        // Each case gets a fresh slot, so no payment, listener or arrow state carries over.
        PurchaseSlot& slot = *engine.GetScenes().Instantiate(tmpl->Owner()).GetComponent<IslandTile>()->purchaseSlot;
        slot.Owner().SetActive(true);
        slot.SetPurchaseCost(c.cost, c.paid);
        Totals().resourcesCollected.coins = c.coins;
        int purchased = 0;
        slot.OnPurchased.Add([&] { ++purchased; });
        // The totals are shared by all the cases, so lands are compared with this starting value,
        // while coins are simply set anew.
        int lands = Totals().LandCount();
        EXPECT_EQ(slot.PayCoin(c.amount), c.completes) << c.name;
        EXPECT_EQ(purchased, c.completes ? 1 : 0) << c.name;
        EXPECT_EQ(Totals().CoinCount(), c.coinsAfter) << c.name;
        EXPECT_EQ(slot.purchaseCostDisplay->text, c.text) << c.name;
        EXPECT_EQ(slot.purchaseArrow->ActiveSelf(), c.arrowShown) << c.name;
        EXPECT_EQ(Totals().LandCount(), lands + (c.completes ? 1 : 0)) << c.name;
    }
}

TEST_F(WorldTest, ASavedPaymentOutsideThePriceIsClamped) {
    engine::Ref<IslandTile> tmpl = MakeTileTemplate("t", 600);
    PurchaseSlot& slot = *engine.GetScenes().Instantiate(tmpl->Owner()).GetComponent<IslandTile>()->purchaseSlot;
    slot.SetPurchaseCost(100, -40);
    // Unclamped, a payment of -40 would leave 140 to pay.
    EXPECT_EQ(slot.CostLeft(), 100) << "never more than the price";
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "The saved payment -40"));
    // Unclamped, 130 would leave -30. Clamping it to the price leaves 0 but does not complete the
    // purchase by itself: that takes a PayCoin call, which then needs no coins.
    slot.SetPurchaseCost(100, 130);
    EXPECT_EQ(slot.CostLeft(), 0);
    Totals().resourcesCollected.coins = 0;
    EXPECT_TRUE(slot.PayCoin(10)) << "completes on the next step";
}

// A world of a start tile and a row of slots east of it, with a minimal player: a kinematic body
// tagged "Player" and a purchaser sphere on the layer "Purchaser".
class PurchaserTest : public WorldTest {
protected:
    void SetUp() override {
        // Layers come first, because the objects below look their layer up by name. The tables
        // must also be in place before the totals are loaded and the world is generated.
        ApplyWorldLayers(engine.GetLayers());
        // Tile 1 is the start. Tile 2 costs 100, tile 3 costs 9 and first needs one land, tile 4
        // is free and tile 5 costs 50, so their steps are 10, 3, 0 and 7 coins.
        Tables(Row(1, 5, 5, TileType::NonType) + Row(2, 6, 5, TileType::NonType, 0, 600, 100) +
                   Row(3, 5, 6, TileType::NonType, 0, 600, 9, 1) + Row(4, 4, 5, TileType::NonType, 0, 600, 0) +
                   Row(5, 5, 4, TileType::NonType, 0, 600, 50),
               "", "1 0");
        Totals().LoadData();
        MakeWorld({5, 5});
        Generate();
        engine::SceneObject& body = engine.GetScenes().Create("Player");
        body.tag = "Player";
        body.SetLayer(engine.GetLayers().NameToLayer("Player"));
        body.AddComponent<engine::Rigidbody>().isKinematic = true;
        body.AddComponent<engine::CircleCollider>(0.35f);
        // A child of the body, so moving the player carries the trigger along.
        engine::SceneObject& sphere = engine.GetScenes().Create("Purchaser", &body);
        sphere.SetLayer(engine.GetLayers().NameToLayer("Purchaser"));
        sphere.AddComponent<engine::CircleCollider>(1.2f).isTrigger = true;
        purchaser = &sphere.AddComponent<Purchaser>();
        // The timing tests below are written for exactly these two values.
        purchaser->purchaseInitialDelay = 0.4f;
        purchaser->purchaseInterval = 0.05f;
        player = &body;
        engine.Step();
    }
    // Only moves the transform. The purchaser notices at a later physics step, so a test must run
    // the engine before it expects a payment or a stop.
    void StandOn(int tileId) { player->GetTransform().SetPosition(world->GetPosition(Tile(tileId).Coords)); }
    void StandAway() { player->GetTransform().SetPosition(world->GetPosition({5, 5})); }
    int Paid(int tileId) { return Slot(tileId).PaidCost(); }
    double Now() { return engine.GetClock().UnscaledTime(); }

    engine::SceneObject* player = nullptr;
    Purchaser* purchaser = nullptr;
};

TEST_F(PurchaserTest, PaysAfterTheInitialDelayThenAtEachInterval) {
    Totals().resourcesCollected.coins = 1000;
    std::vector<int> reported;
    Slot(2).OnCoinPaidUpdated.Add([&](int paid) { reported.push_back(paid); });
    // Simulated seconds since the player stepped on the slot when each step was paid.
    auto stepTimes = [&](int steps) {
        std::vector<double> times;
        double start = Now();
        for (int i = 1; i <= steps; ++i) {
            int target = Paid(2) + 10;
            // The match is exact, so two steps paid between checks would overshoot the target and
            // fail the test.
            EXPECT_TRUE(engine.RunUntil([&] { return Paid(2) == target; }, 100));
            times.push_back(Now() - start);
        }
        return times;
    };
    StandOn(2);
    std::vector<double> times = stepTimes(2);
    // The trigger reports at the next physics step (up to two frames later).
    EXPECT_GE(times[0], 0.4);
    EXPECT_LT(times[0], 0.4 + 0.05);
    EXPECT_NEAR(times[1] - times[0], 0.05, 0.02);
    EXPECT_TRUE(Slot(2).purchaseArrow->ActiveSelf()) << "spinning while coins flow";
    EXPECT_EQ(Totals().CoinCount(), 980);
    EXPECT_TRUE(reported.empty()) << "recorded only on leaving";

    StandAway();
    engine.AdvanceSeconds(0.05);
    // One report with the sum of both steps, 2 * 10, rather than one for each step.
    EXPECT_EQ(reported, (std::vector<int>{20}));
    EXPECT_EQ(Saved().GetTileState(1, 2).coinPaid, 20);
    EXPECT_FALSE(Slot(2).purchaseArrow->ActiveSelf());
    EXPECT_TRUE(purchaser->PurchaseSlots().empty());
    EXPECT_EQ(Slot(2).purchaseCostDisplay->text, "80");

    StandOn(2);
    times = stepTimes(1);
    EXPECT_GE(times[0], 0.4) << "the delay starts again";
}

TEST_F(PurchaserTest, CompletingUnlocksTheTileThenRecordsTheFullPrice) {
    Totals().resourcesCollected.coins = 1000;
    std::vector<std::string> order;
    Slot(5).OnPurchased.Add([&] { order.push_back("purchased"); });
    Slot(5).OnCoinPaidUpdated.Add([&](int paid) { order.push_back("paid " + std::to_string(paid)); });
    StandOn(5);
    ASSERT_TRUE(engine.RunUntil([&] { return Tile(5).IsUnlocked(); }, 200));
    EXPECT_EQ(order, (std::vector<std::string>{"purchased", "paid 50"}));
    // The step for 50 is 7, so seven steps pay 49 and the eighth is cut to 1. The player loses
    // exactly 50, not 56.
    EXPECT_EQ(Totals().CoinCount(), 950);
    // Leaving the slot layer takes the bought slot out of the purchaser's reach, as it follows
    // slot layers only.
    EXPECT_EQ(Slot(5).Owner().Layer(), engine.GetLayers().NameToLayer("Default"));
    EXPECT_FALSE(Slot(5).Owner().ActiveSelf());
    EXPECT_TRUE(purchaser->PurchaseSlots().empty());
    EXPECT_TRUE(Saved().GetTileState(1, 5).isUnlocked);
    EXPECT_EQ(Totals().LandCount(), 1);
}

TEST_F(PurchaserTest, AnEmptyPurseWaitsAndGoesOnWhenCoinsArrive) {
    Totals().resourcesCollected.coins = 15;
    StandOn(2);
    engine.AdvanceSeconds(1);
    // One full step of 10, then one cut to the 5 coins left.
    EXPECT_EQ(Paid(2), 15);
    EXPECT_EQ(Totals().CoinCount(), 0);
    EXPECT_EQ(Slot(2).purchaseCostDisplay->text, "85");
    Totals().AddCoin(100);
    // Shorter than the initial delay of 0.4 s, so a payment within this time proves that the delay
    // did not restart.
    engine.AdvanceSeconds(0.1);
    EXPECT_GT(Paid(2), 15) << "no new delay while standing on it";
}

TEST_F(PurchaserTest, AZeroPriceSlotCompletesWithNoCoins) {
    Totals().resourcesCollected.coins = 0;
    StandOn(4);
    // Just long enough for the initial delay, which a free slot has to wait for too.
    engine.AdvanceSeconds(0.5);
    EXPECT_TRUE(Tile(4).IsUnlocked());
}

TEST_F(PurchaserTest, ALandModeSlotTakesNothingAndItsDelayWaitsForCoinMode) {
    Totals().resourcesCollected.coins = 1000;
    ASSERT_EQ(Tile(3).GetLockMode(), LockMode::Land);
    StandOn(3);
    // Longer than the initial delay. If the delay ran in Land mode, the first payment would follow
    // the switch at once and the lower bound below would fail.
    engine.AdvanceSeconds(1);
    EXPECT_EQ(Paid(3), 0);
    // Tile 3 needs one land, so this single one switches it to Coin mode.
    Totals().AddLand(1);
    ASSERT_EQ(Tile(3).GetLockMode(), LockMode::Coin);
    double start = Now();
    ASSERT_TRUE(engine.RunUntil([&] { return Paid(3) == 3; }, 100));
    EXPECT_GE(Now() - start, 0.4) << "the initial delay runs from the switch";
    EXPECT_LT(Now() - start, 0.45);
}

TEST_F(PurchaserTest, PausingOnASlotRecordsThePaymentWithTheTotals) {
    Totals().resourcesCollected.coins = 1000;
    // Called for its effect only: the saver has to exist before the pause arrives.
    GameSaver::Instance();
    StandOn(2);
    ASSERT_TRUE(engine.RunUntil([&] { return Paid(2) == 30; }, 100));
    engine.SendAppPause(true);
    engine.Step();
    EXPECT_EQ(Saved().GetTileState(1, 2).coinPaid, 30) << "recorded without leaving the slot";
    auto resources = engine.GetSaves().Load("resources");
    ASSERT_TRUE(resources.has_value());
    EXPECT_EQ((*resources)["coins"], 970);
    // A new database knows nothing of the registered one, so the 30 it reports must have been
    // stored.
    WorldDatabase relaunched;
    EXPECT_EQ(relaunched.GetTileState(1, 2).coinPaid, 30);
}

TEST_F(PurchaserTest, OnlySlotLayersAreTracked) {
    Totals().resourcesCollected.coins = 1000;
    // The layer is the only thing changed; on its usual layer this same slot is paid in the tests
    // above.
    Slot(2).Owner().SetLayer(engine.GetLayers().NameToLayer("Default"));
    StandOn(2);
    engine.AdvanceSeconds(1);
    EXPECT_EQ(Paid(2), 0);
    EXPECT_TRUE(purchaser->PurchaseSlots().empty());
}
