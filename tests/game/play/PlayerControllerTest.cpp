/*
 * Checks the inventory, the reading of mouse and touch, and how a character moves, turns, changes
 * tiles, holds its tool and collects resources. The tests set a FakeInput or call the controller
 * directly, advance the engine by frames or seconds, and then read the controller, the events it
 * raised or the shared totals. Those that need ground call TwoTiles before they create a
 * character. Several step once before measuring, so that the components have started and later
 * steps show nothing but the behaviour asked about.
 */
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/IkSolver.h"
#include "engine/Input.h"
#include "engine/StateSnapshot.h"
#include "game/play/InputMediator.h"
#include "game/tl/EventBroadcaster.h"
#include "game/ui/UIController.h"
#include "game/world/GameEvents.h"
#include "tests/game/play/PlayFixture.h"

using namespace playtest;
using engine::Vec3;

// An amount below zero is kept as a debt, not dropped: Bean goes from 0 to -3, and adding 5 then
// leaves 2.
TEST(InventoryCounts, UnknownKindsReadZeroAndNegativeAmountsCreateThem) {
    Inventory inventory;
    EXPECT_EQ(inventory.Count("Bean"), 0);
    inventory.Add("Bean", -3);
    EXPECT_EQ(inventory.Count("Bean"), -3) << "no floor at zero";
    inventory.Add("Bean", 5);
    inventory.Add("Soap", 2);
    EXPECT_EQ(inventory.Count("Bean"), 2);
    EXPECT_EQ(inventory.Count("Soap"), 2);
}

class PlayerTest : public PlayTest {
protected:
    // Two plain tiles side by side: cell (0, 0) at x = 0 and cell (1, 0) at x = 4.
    void TwoTiles() {
        // Both ids are listed as start tiles, so the character can cross from one to the other
        // without unlocking anything.
        Tables(Row(1, 0, 0, TileType::NonType) + Row(2, 1, 0, TileType::NonType), "1 2");
        MakeWorld();
        Generate();
    }
};

// No tiles are needed, just the loaded save data. The negative amount has to survive the round
// trip, and a key that was not saved gives an empty inventory instead of a failure.
TEST_F(PlayerTest, InventoryIsSavedUnderItsKeyAndLoadsEmptyWhenMissing) {
    Tables("", "1 2");
    Inventory inventory;
    inventory.Add("0PopIt", 12);
    inventory.Add("Soap", -1);
    inventory.Save("inventory_storage_5");
    Inventory loaded = Inventory::Load("inventory_storage_5");
    EXPECT_EQ(loaded.Count("0PopIt"), 12);
    EXPECT_EQ(loaded.Count("Soap"), -1);
    EXPECT_TRUE(Inventory::Load("inventory_storage_6").Resources().Empty());
}

TEST_F(PlayerTest, MediatorReadsMouseButtonZeroAndTheFirstTouch) {
    Tables("", "1 2");
    struct Case {
        const char* name;
        std::function<void()> before;  // the frame before
        std::function<void()> now;     // the frame asked about
        bool start, hold, release;
    };
    // Mouse and touch differ in their first frame: a pressed button reports start and hold
    // together, a new touch reports start alone and hold from the next frame on. A cancelled touch
    // ends without a release, so it must not count as a tap.
    const Case cases[] = {
        {"nothing", [] {}, [] {}, false, false, false},
        {"mouse down", [] {}, [] { engine::Input::SetMouseButton(0, true); }, true, true, false},
        {"mouse held", [] { engine::Input::SetMouseButton(0, true); }, [] {}, false, true, false},
        {"mouse up", [] { engine::Input::SetMouseButton(0, true); }, [] { engine::Input::SetMouseButton(0, false); },
         false, false, true},
        {"right button", [] {}, [] { engine::Input::SetMouseButton(1, true); }, false, false, false},
        {"touch began", [] {}, [] { engine::Input::BeginTouch(0, {5, 5}); }, true, false, false},
        {"touch stays", [] { engine::Input::BeginTouch(0, {5, 5}); }, [] {}, false, true, false},
        {"touch moved", [] { engine::Input::BeginTouch(0, {5, 5}); }, [] { engine::Input::MoveTouch(0, {9, 9}); },
         false, true, false},
        {"touch ended", [] { engine::Input::BeginTouch(0, {5, 5}); }, [] { engine::Input::EndTouch(0); }, false, false, true},
        {"touch cancelled", [] { engine::Input::BeginTouch(0, {5, 5}); }, [] { engine::Input::CancelTouch(0); }, false,
         false, false},
    };
    for (const Case& c : cases) {
        engine::Input::SetMouseButton(0, false);
        engine::Input::SetMouseButton(1, false);
        Engine().RunFrames(2);  // every finger and button up
        c.before();
        // This step pushes what "before" did into the past. A button set there is then held in the
        // frame asked about, not newly pressed, and just the change made by "now" counts as fresh.
        Engine().Step();
        c.now();
        Engine().Step();
        EXPECT_EQ(InputMediator::StartInput(), c.start) << c.name;
        EXPECT_EQ(InputMediator::Holding(), c.hold) << c.name;
        EXPECT_EQ(InputMediator::Released(), c.release) << c.name;
        // Lifts the finger of the touch cases; the two frames at the top of the loop then let its
        // end pass before the next case.
        engine::Input::EndTouch(0);
    }
}

TEST_F(PlayerTest, AStandingCharacterNeedsAClearPushButKeepsWalkingOnAnyAtFullSpeed) {
    TwoTiles();
    PlayerController& player = MakePlayer({0, 0, 0});
    Engine().Step();
    // Distance covered in one step of 0.02 seconds at speed 4.5, which is 0.09.
    const float step = 4.5f * 0.02f;
    auto x = [&] { return player.GetTransform().Position().x; };

    input->direction = {0.05f, 0, 0};
    Engine().AdvanceSeconds(0.2);
    EXPECT_FALSE(player.IsMoving());
    EXPECT_FLOAT_EQ(x(), 0) << "0.05 does not start a standing character";

    input->direction = {0.2f, 0, 0};
    Engine().AdvanceSeconds(0.2);
    ASSERT_TRUE(player.IsMoving());
    // The same push that failed to start the character above is now enough to keep it going, so
    // the threshold for starting is higher than the one for walking on.
    input->direction = {0.05f, 0, 0};
    float before = x();
    Engine().AdvanceSeconds(0.5);
    // Half a second is 25 steps of 0.09, so 2.25 in all, with one and a half steps of slack.
    // Scaled by the input's length of 0.05 it would be about 0.11.
    EXPECT_NEAR(x() - before, step * 25, step * 1.5f) << "the speed does not depend on the input's length";
    EXPECT_NEAR(player.GetTransform().EulerAngles().y, 90, 0.01f) << "the player faces the input at once";

    input->direction = {};
    Engine().AdvanceSeconds(0.1);
    EXPECT_FALSE(player.IsMoving());
    before = x();
    Engine().AdvanceSeconds(0.2);
    EXPECT_FLOAT_EQ(x(), before);
}

TEST_F(PlayerTest, HelpersTurnAtTheirRotateSpeedAndUseThePercentOfTheirEditorSpeed) {
    TwoTiles();
    engine::SceneObject& object = Scenes().Create("Helper");
    // The input points to -x, a quarter turn to the left of the starting heading along +z.
    object.AddComponent<FakeInput>().direction = {-1, 0, 0};
    PlayerController& helper = AddCharacterParts(object, "NPC", 3);
    helper.rotateSpeed = 90;
    Engine().Step();
    Engine().AdvanceSeconds(0.5);
    // 90° per second for half a second turns the helper by 45° to the left, which reads as 315
    // because the angle is given from 0 to 360. A single step turns 1.8°, so the tolerance of 3
    // covers a step more or less.
    const float yaw = helper.GetTransform().EulerAngles().y;
    EXPECT_NEAR(yaw, 360 - 45, 3) << "about 45° after half a second at 90°/s";

    struct Case {
        float percent, speed;
        bool active;
    };
    // The percentages refer to the speed of 3 the helper was made with, not to the last value set:
    // 120 after 200 gives 3.6, not 7.2. The last row also shows that a helper switched off by 0
    // comes back with the next positive percentage.
    const Case cases[] = {{50, 1.5f, true}, {100, 3, true}, {200, 6, true}, {0, 6, false}, {120, 3.6f, true}};
    for (const Case& c : cases) {
        helper.SetMoveSpeed(c.percent);
        // For 0 percent the speed is compared with itself and so left open; that row is about the
        // active flag.
        EXPECT_FLOAT_EQ(helper.moveSpeed, c.percent == 0 ? helper.moveSpeed : c.speed) << c.percent;
        EXPECT_EQ(object.ActiveSelf(), c.active) << c.percent;
    }

    PlayerController& player = MakePlayer({0, 0, 0});
    player.SetMoveSpeed(10);
    EXPECT_FLOAT_EQ(player.moveSpeed, 4.5f) << "the player's speed is not set this way";
}

TEST_F(PlayerTest, CrossingOntoAnotherTileRaisesTheMoveThenEnterThenExit) {
    TwoTiles();
    PlayerController& player = MakePlayer({0, 0, 0});
    std::vector<std::string> seen;
    player.OnTileMovedAction.Add([&](IslandTile* from, IslandTile* to) {
        seen.push_back("moved " + std::to_string(from->id) + ">" + std::to_string(to->id));
    });
    Orvane::TL::EventBroadcaster::Subscribe<GameEvents::PlayerEnterTile>(
        [&](const GameEvents::PlayerEnterTile& e) { seen.push_back("enter " + std::to_string(e.tile->id)); });
    Orvane::TL::EventBroadcaster::Subscribe<GameEvents::PlayerExitTile>(
        [&](const GameEvents::PlayerExitTile& e) { seen.push_back("exit " + std::to_string(e.tile->id)); });

    Engine().RunFrames(3);
    EXPECT_TRUE(seen.empty()) << "the first check only records the tile";
    EXPECT_EQ(player.PreviousCoords(), (Vector2Int{0, 0}));

    // The border between the tiles lies at x = 2, halfway between the centres 0 and 4, so at 2.5
    // the player is clearly on the second one.
    ASSERT_TRUE(WalkUntil({1, 0, 0}, [&] { return player.GetTransform().Position().x > 2.5f; }));
    Engine().Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"moved 1>2", "enter 2", "exit 1"}));

    // Off every tile and back: no event either way, but the coordinates follow.
    seen.clear();
    // The cell comes from x / 4 and -z / 4, so (4, 0, -40) is cell (1, 10), where no tile lies.
    player.GetTransform().SetPosition({4, 0, -40});
    Engine().RunFrames(3);
    EXPECT_EQ(player.PreviousCoords(), (Vector2Int{1, 10}));
    player.GetTransform().SetPosition({0, 0, 0});
    Engine().RunFrames(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(player.PreviousCoords(), (Vector2Int{0, 0}));

    // The snapshot names the tile by its id; at the origin that is 1.
    const engine::Json state = engine::StateSnapshot::Collect(Engine())["player"];
    EXPECT_EQ(state["tile"], 1);
}

TEST_F(PlayerTest, ThePopToolIsHeldWhileInsideAnyPanel) {
    TwoTiles();
    PlayerController& player = MakePlayer({0, 0, 0});
    auto& body = player.Owner().AddComponent<engine::Animator>();
    auto& tool = player.Owner().AddComponent<engine::Animator>();
    auto& left = player.Owner().AddComponent<engine::IkSolver>();
    auto& right = player.Owner().AddComponent<engine::IkSolver>();
    player.animator = body;
    player.popperAnimator = tool;
    player.ikLeft = left;
    player.ikRight = right;
    // The tool's animator, the body's animator and both arm solvers have to agree, so a state in
    // which just some of them switched satisfies neither this check nor the next.
    auto holding = [&] { return tool.GetBool("Popping") && body.GetFloat("Fidget") == 1 && left.Enabled() && right.Enabled(); };
    auto away = [&] { return !tool.GetBool("Popping") && body.GetFloat("Fidget") == 0 && !left.Enabled() && !right.Enabled(); };

    // Entries are counted, not flagged. Two panels can overlap the character while it crosses
    // between them, and leaving the first must not put the tool away.
    player.OnPopItEnter();
    player.OnPopItEnter();
    EXPECT_TRUE(holding());
    player.OnPopItExit();
    EXPECT_TRUE(holding()) << "still inside the second panel";
    player.OnPopItExit();
    EXPECT_TRUE(away());

    player.SetPending(true);
    EXPECT_TRUE(body.GetBool("Playing"));
    EXPECT_FALSE(tool.GetBool("Popping"));
    EXPECT_FALSE(left.Enabled());
    // Both panels have been left by now, so the tool comes back out because the rest ended, not
    // because of the panel count.
    player.SetPending(false);
    EXPECT_FALSE(body.GetBool("Playing"));
    EXPECT_TRUE(tool.GetBool("Popping") && left.Enabled() && right.Enabled()) << "a helper back from resting holds its tool";
}

TEST_F(PlayerTest, PushingABubbleSlowsTheCharacterForThatFrameOnly) {
    TwoTiles();
    PlayerController& player = MakePlayer({0, 0, 0});
    Engine().Step();
    // Three bubbles pressed in one frame report 0.4, 1 and 0.2. The middle one has to win, which
    // rules out both keeping the last value and adding them up.
    player.SetSpeedProgress(0.4f);
    player.SetSpeedProgress(1);
    player.SetSpeedProgress(0.2f);
    EXPECT_FLOAT_EQ(player.pushProgress, 1) << "the largest push of the frame counts";
    // The step turns the collected push into a multiplier, 0.5 for a full push, and resets the
    // push to 0. With no new push, the step after that is back at 1.
    Engine().Step();
    EXPECT_FLOAT_EQ(player.CurrentSlowMultiplier(), 0.5f);
    EXPECT_FLOAT_EQ(player.pushProgress, 0);
    Engine().Step();
    EXPECT_FLOAT_EQ(player.CurrentSlowMultiplier(), 1);
}

TEST_F(PlayerTest, OnlyThePlayersGainsReachTheTotals) {
    TwoTiles();
    // Added before the player exists, because the player takes over the totals when it starts.
    Totals().AddResource("Soap", 4);
    PlayerController& player = MakePlayer({0, 0, 0});
    engine::SceneObject& helperObject = Scenes().Create("Helper");
    PlayerController& helper = AddCharacterParts(helperObject, "NPC", 2);
    Engine().Step();
    EXPECT_EQ(player.GetInventory().Count("Soap"), 4) << "the player starts with the saved totals";
    EXPECT_EQ(helper.GetInventory().Count("Soap"), 0);

    // Player: 4 + 3 - 2 = 5. Helper: 0 + 5 = 5. The totals follow the player alone and end at 5;
    // with the helper's gain included they would show 10.
    player.AddResource("Soap", 3, {});
    helper.AddResource("Soap", 5, {});
    player.AddResource("Soap", -2, {});
    EXPECT_EQ(player.GetInventory().Count("Soap"), 5);
    EXPECT_EQ(helper.GetInventory().Count("Soap"), 5);
    EXPECT_EQ(Totals().ResourcesDictionary().Get("Soap"), 5) << "without a HUD the gain is added at once";
}

TEST_F(PlayerTest, DebugKeysAddCoinsAndALandThroughTheHudOncePerCharacter) {
    TwoTiles();
    MakePlayer({0, 0, 0});
    // A second character, so that the doubled grants below show that the keys are handled by each
    // character and not once per frame.
    engine::SceneObject& helperObject = Scenes().Create("Helper");
    AddCharacterParts(helperObject, "NPC", 2);
    Scenes().Create("HUD").AddComponent<UIController>();
    Engine().Step();
    const int coins = Totals().CoinCount();
    const int lands = Totals().LandCount();
    // The key goes down and up before a frame has run, and the press still has to be noticed. Each
    // of the two characters grants 1000 coins.
    engine::Input::SetKey(engine::Key::Digit4, true);
    engine::Input::SetKey(engine::Key::Digit4, false);
    Engine().RunFrames(2);
    EXPECT_EQ(Totals().CoinCount(), coins + 2000) << "two characters, two grants";
    // Same pattern for the land count: one per character, so two more.
    engine::Input::SetKey(engine::Key::Digit3, true);
    engine::Input::SetKey(engine::Key::Digit3, false);
    Engine().RunFrames(2);
    EXPECT_EQ(Totals().LandCount(), lands + 2);
}
