/*
 * Drives island tiles through their states and checks what each change shows, announces and
 * unlocks. Most tests use a lone tile made by LoneTile; the purchase test generates a small world,
 * because buying a tile also affects its neighbour, the save and the land total. Land counts go
 * through the shared Totals(), which a gated tile listens to until it has enough lands and asks
 * for coins instead. Since listeners hear only later changes, the tests attach them after any
 * preparatory state.
 */
#include <gtest/gtest.h>

#include "game/world/GameEvents.h"
#include "tests/game/world/WorldFixture.h"

using namespace worldtest;
using State = IslandTile::State;
using LockMode = PurchaseSlot::LockMode;

namespace {

// A tile on its own, made from the fixture template and fed a row.
IslandTile& LoneTile(TileType type = TileType::NonType, int openLandCount = 0, bool unlocked = false) {
    // Counts on across tests, so each tile gets a template name and a row id of its own, starting
    // at 101.
    static int next = 0;
    engine::Ref<IslandTile> tmpl = MakeTileTemplate("Tile " + std::to_string(++next), 600);
    // The copy goes into the current scenes, so the fixture has to be running before this is
    // called.
    engine::SceneObject& object = engine::Scenes::Current().Instantiate(tmpl->Owner());
    IslandTile& tile = *object.GetComponent<IslandTile>();
    TileData row;
    row.id = 100 + next;
    row.tileType = type;
    row.openCoinCount = 50;
    row.openLandCount = openLandCount;
    tile.FetchData(row, {row.id, 0, unlocked}, -1);
    return tile;
}

// Counts how often a land object is told that its land opened.
struct LandProbe : engine::Component, ILandObject {
    ENGINE_COMPONENT(LandProbe)
    int activated = 0;
    void OnLandActivated() override { ++activated; }
};

}  // namespace

TEST_F(WorldTest, StatesShowLandAndSlotAndAnnounceOnlyChanges) {
    struct Case {
        std::vector<State> before;
        State to;
        bool landShown, slotShown;
        int stateEvents, unlockEvents;
    };
    // The rows start from a fresh tile or from one earlier state. Repeating Locked fires nothing,
    // and Unknown is stored as the state but leaves the slot on show and stays silent. Only the
    // step to Unlocked raises the unlock event.
    const Case cases[] = {
        {{}, State::Invisible, false, false, 1, 0},
        {{}, State::Locked, false, true, 1, 0},
        {{State::Invisible}, State::Locked, false, true, 1, 0},
        {{State::Locked}, State::Unlocked, true, false, 1, 1},
        {{State::Locked}, State::Locked, false, true, 0, 0},
        {{State::Locked}, State::Unknown, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        IslandTile& tile = LoneTile();
        // Runs before the listeners are added, so the counts cover the final change alone.
        for (State s : c.before) tile.ChangeState(s);
        int stateEvents = 0, unlockEvents = 0;
        tile.OnStateChanged.Add([&](State s) {
            ++stateEvents;
            EXPECT_EQ(s, c.to);
        });
        tile.OnUnlocked.Add([&] { ++unlockEvents; });
        tile.ChangeState(c.to);
        std::string name = "to " + std::string(TileStateName(c.to)) + " after " + std::to_string(c.before.size());
        EXPECT_EQ(tile.GetState(), c.to) << name;
        EXPECT_EQ(tile.landObj->ActiveSelf(), c.landShown) << name;
        EXPECT_EQ(tile.purchaseSlotObj->ActiveSelf(), c.slotShown) << name;
        EXPECT_EQ(stateEvents, c.stateEvents) << name;
        EXPECT_EQ(unlockEvents, c.unlockEvents) << name;
    }
}

TEST_F(WorldTest, ANewTileHasNoSlotAndTellsEveryLandObjectWhenItOpens) {
    IslandTile& tile = LoneTile();
    EXPECT_FALSE(tile.purchaseSlotObj->ActiveSelf());
    // Places one probe under an inactive child of the land and another on the tile outside the
    // land, to show that the search covers the whole tile and does not skip inactive objects.
    engine::SceneObject& hidden = engine.GetScenes().Create("hidden", &tile.landObj.Get()->GetTransform().Owner());
    hidden.SetActive(false);
    auto& deep = engine.GetScenes().Create("deep", &hidden).AddComponent<LandProbe>();
    auto& onTile = engine.GetScenes().Create("on tile", &tile.Owner()).AddComponent<LandProbe>();
    tile.ChangeState(State::Unlocked);
    EXPECT_EQ(deep.activated, 1) << "inactive ones too";
    EXPECT_EQ(onTile.activated, 1);
}

TEST_F(WorldTest, ALandGatedTileCountsLandsThenSwitchesToCoinsOnce) {
    // Three lands are already owned when the tile is made, so the slot has to start from the
    // current total and show 3/5 instead of counting from zero.
    Totals().AddLand(3);
    IslandTile& tile = LoneTile(TileType::NonType, 5);
    std::vector<LockMode> modes;
    tile.OnLockModeChanged().Add([&](LockMode m) { modes.push_back(m); });
    tile.ChangeState(State::Invisible);
    tile.ChangeState(State::Locked);  // shown twice: still one switch to Coin later
    PurchaseSlot& slot = *tile.purchaseSlot;
    EXPECT_EQ(tile.GetLockMode(), LockMode::Land);
    EXPECT_EQ(slot.landCountText->text, "3/5");
    EXPECT_TRUE(slot.landCountUIObject->ActiveSelf());
    EXPECT_FALSE(slot.purchaseUIObject->ActiveSelf());
    Totals().AddLand(1);
    EXPECT_EQ(slot.landCountText->text, "4/5");
    // The fifth land, 3 + 1 + 1, meets the requirement, so the switch to coins happens inside this
    // call.
    Totals().AddLand(1);
    EXPECT_EQ(tile.GetLockMode(), LockMode::Coin);
    EXPECT_FALSE(slot.landCountUIObject->ActiveSelf());
    EXPECT_TRUE(slot.purchaseUIObject->ActiveSelf());
    EXPECT_EQ(tile.GetState(), State::Locked) << "no state change";
    // Land appears twice because both state changes above announced the mode. Coin must appear
    // once, although the slot was set up twice.
    EXPECT_EQ(modes, (std::vector<LockMode>{LockMode::Land, LockMode::Land, LockMode::Coin}));
    Totals().AddLand(1);
    EXPECT_EQ(modes.size(), 3u) << "stopped listening";
}

TEST_F(WorldTest, ATileWithEnoughLandsIsSoldForCoinsAtOnce) {
    // The requirement is met before the tile is shown, so it never asks for lands and goes
    // straight to the price of 50 that LoneTile puts in the row.
    Totals().AddLand(5);
    IslandTile& tile = LoneTile(TileType::NonType, 5);
    tile.ChangeState(State::Locked);
    EXPECT_EQ(tile.GetLockMode(), LockMode::Coin);
    EXPECT_EQ(tile.purchaseSlot->purchaseCostDisplay->text, "50");
}

TEST_F(WorldTest, BuyingATileUpdatesTheWorldThenAnnouncesTheStateThenTheLand) {
    Tables(
        Row(1, 5, 5, TileType::NonType) + Row(2, 6, 5, TileType::NonType, 0, 600, 20) + Row(3, 7, 5, TileType::NonType),
        "", "1 0");
    MakeWorld({5, 5});
    Generate();
    std::vector<std::string> order;
    IslandTile& bought = Tile(2);
    // Each listener records what already holds when it is called, which makes the order of the
    // purchase steps visible: by now the neighbour is locked for sale and the save is written.
    bought.OnUnlocked.Add([&] {
        order.push_back(std::string("unlocked, neighbour ") + TileStateName(Tile(3).GetState()) + ", saved " +
                        (Saved().GetTileState(1, 2).isUnlocked ? "yes" : "no"));
    });
    bought.OnStateChanged.Add([&](State s) { order.push_back(std::string("state ") + TileStateName(s)); });
    // The total still reads 0 here, so a handler of this event must not expect the new land to be
    // included in LandCount.
    Orvane::TL::EventBroadcaster::Subscribe<GameEvents::LandUnlocked>([&](const GameEvents::LandUnlocked& e) {
        order.push_back("LandUnlocked " + std::to_string(e.tile->id) + ", lands " +
                        std::to_string(Totals().LandCount()));
    });
    Totals().AddCoin(20);
    // Paying the full price of 20 in one go opens the tile, and the listeners above run before
    // this call returns.
    EXPECT_TRUE(bought.purchaseSlot->PayCoin(20));
    EXPECT_EQ(order, (std::vector<std::string>{"unlocked, neighbour Locked, saved yes", "state Unlocked",
                                               "LandUnlocked 2, lands 0"}));
    EXPECT_EQ(Totals().LandCount(), 1) << "the land comes last";
}

TEST_F(WorldTest, HelpersWalkOnlyOnOpenPlainTiles) {
    struct Case {
        TileType type;
        bool passable;
    };
    const Case cases[] = {
        {TileType::NonType, true},  {TileType::MinigameUpgrade, true}, {TileType::Teleport, true},
        {TileType::Airport, true},  {TileType::PopIt, false},          {TileType::Store, false},
        {TileType::Storage, false}, {TileType::Minigame, false},       {TileType::CharacterUpgrade, false},
    };
    for (const Case& c : cases) {
        IslandTile& tile = LoneTile(c.type);
        // The lock is tested first for each type, since even a passable type must be closed to
        // helpers until it opens.
        tile.ChangeState(State::Locked);
        EXPECT_FALSE(tile.IsNPCPassable()) << static_cast<int>(c.type) << " locked";
        tile.ChangeState(State::Unlocked);
        EXPECT_EQ(tile.IsNPCPassable(), c.passable) << static_cast<int>(c.type);
    }
    IslandTile& tile = LoneTile();
    // 600 and 603 lie just outside the two bridge ids and catch a range that is one too wide.
    for (int road : {600, 601, 602, 603}) {
        tile.roadId = road;
        EXPECT_EQ(tile.IsBridgeTile(), road == 601 || road == 602) << road;
    }
}

TEST_F(WorldTest, PopItLandIsHiddenOnlyOnOpenLandAndStrictlyInside) {
    IslandTile& tile = LoneTile();
    // The rims lie at ±2.3; a square from 2.3 up does not hold them (strict), one from 2.2 does.
    tile.DisablePopItLand(2.2f, 6, -2, 2);
    // The rectangle just used would hold the east rim, so the pieces stay visible only because the
    // tile is not open yet.
    for (engine::Transform* piece : tile.LandTransform()->Children())
        EXPECT_TRUE(piece->Owner().ActiveSelf()) << "locked: " << piece->Owner().name;
    tile.ChangeState(State::Unlocked);
    tile.DisablePopItLand(2.3f, 6, -2, 2);
    EXPECT_TRUE(tile.LandTransform()->Find("Rim E")->Owner().ActiveSelf()) << "on the edge";
    tile.DisablePopItLand(2.2f, 6, -2, 2);
    EXPECT_FALSE(tile.LandTransform()->Find("Rim E")->Owner().ActiveSelf());
    // The call that hid the rim leaves this piece on, so pieces are judged one by one and the land
    // is not hidden as a whole.
    EXPECT_TRUE(tile.LandTransform()->Find("Q NE")->Owner().ActiveSelf());
}
