/*
 * Plays through the optional bonuses of the core game: pickups and portals that can appear when
 * the player leaves a tile, and the superpower shrine with its video offer. Build adds a camera
 * and the pickup and lucky generators to the fixture's world, and the tests then move the player
 * by setting a position and stepping frames, so spawning and popups come from the game's own code.
 * Rates of 0 or 1 in the config text take the chance out of a spawn. The videos are scripted and
 * succeed at once, so a click is enough to earn a reward.
 */
#include <gtest/gtest.h>

#include "engine/EventLog.h"
#include "engine/Renderer.h"
#include "game/boot/GameContext.h"
#include "game/play/LuckyGenerator.h"
#include "game/play/SimpleDimple.h"
#include "game/play/SimpleDimpleGenerator.h"
#include "game/play/SimpledimplePopup.h"
#include "game/play/SuperPowerController.h"
#include "game/play/SuperPowerTrigger.h"
#include "game/tl/ObjectPool.h"
#include "game/world/GameEvents.h"
#include "tests/game/play/FeatureFixture.h"

using namespace featuretest;

namespace {

// The feature world with a camera over tile 1, the pickup generator (pickup templates with their
// popup and a scripted video) and the lucky generator; one shrine area with its popup.
class BonusTest : public FeatureTest {
protected:
    void Build(const std::string& rates) {
        // Set before BuildWorld, which makes one superpower popup for each id in this list.
        superpowerIds = {"superpower_1"};
        BuildWorld(rates);
        engine::SceneObject& cameraObject = Scenes().Create("Main Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<engine::Camera>();
        // From height 15, looking 54 degrees down, the middle of the view meets the ground about
        // 15 / tan 54 = 10.9 further along z, so close to z 0 at x 8. Pickups near the tile row
        // are therefore on the screen.
        cameraObject.GetTransform().SetPosition({8, 15, -11});
        cameraObject.GetTransform().SetEulerAngles({54, 0, 0});
        engine::SceneObject& pickupsObject = Scenes().Create("Pickups");
        pickups = &pickupsObject.AddComponent<SimpleDimpleGenerator>();
        pickups->simpleDimpleTemplate = MakePickup("SimpleDimple", false);
        pickups->goldenSimpleDimpleTemplate = MakePickup("GoldenSimpleDimple", true);
        pickups->playerController = *player;
        engine::SceneObject& luckyObject = Scenes().Create("Lucky");
        auto& lucky = luckyObject.AddComponent<LuckyGenerator>();
        lucky.portalGenerator = *portals;
        lucky.simpleDimpleGenerator = *pickups;
        // The generators and their references are in place before this frame runs, so the tests
        // start from a settled world.
        Engine().Step();
    }

    engine::Ref<SimpleDimple> MakePickup(const std::string& name, bool golden) {
        engine::SceneObject& root = Scenes().CreateTemplate(name);
        // Same layer and trigger setup as the portal template and the shrine areas, so the player
        // sets it off by walking onto it.
        root.SetLayer(LayerOf("BuildingTrigger"));
        root.AddComponent<engine::CircleCollider>(1.0f).isTrigger = true;
        auto& dimple = root.AddComponent<SimpleDimple>();
        dimple.golden = golden;
        dimple.renderer = Scenes().Create("Token", &root).AddComponent<engine::Renderer>();
        auto& cam = Scenes().Create("EventCam", &root).AddComponent<engine::VirtualCamera>();
        dimple.eventCam = cam;
        // The popup and its canvas are children of the pickup, so each pickup made from the
        // template brings its own popup rather than using one from the shared popup canvas.
        engine::SceneObject& canvas = Scenes().Create("PopupCanvas", &root);
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::UiRaycaster>();
        engine::SceneObject& popupObject = Scenes().Create("Popup", &canvas);
        auto& popup = popupObject.AddComponent<SimpledimplePopup>();
        // The pointer is dropped on purpose of no later use: the mediator keeps its defaults,
        // which are a ready video and a successful result.
        ScriptedMediator* mediator = nullptr;
        popup.rewardedAdButton = MakeVideoButton(popupObject, "dimple_claim", mediator);
        popup.noButton = MakeButton(popupObject, "dimple_no");
        popup.coinAmountText = Scenes().Create("Coins", &popupObject).AddComponent<engine::Text>();
        dimple.simpledimplePopupPopup = popup;
        return dimple;
    }

    // Walks off tile 2 onto tile 1 (the exit of tile 2).
    void WalkOffTile2() {
        // Needs a frame on tile 2 before the move to tile 1. Without the first step the game would
        // never see the player on tile 2, and there would be no exit to react to.
        player->GetTransform().SetPosition(Tile(2).GetTransform().Position());
        Engine().Step();
        player->GetTransform().SetPosition(Tile(1).GetTransform().Position());
        Engine().Step();
    }

    // Kept so that a test can move the view away from a pickup.
    engine::Camera* camera = nullptr;
    SimpleDimpleGenerator* pickups = nullptr;
};

}  // namespace

// Each of the fifteen transfers is the whole-number quotient, and what remains goes in a
// sixteenth. For 100 coins, 100 / 15 = 6, and 100 - 15 * 6 = 10 is left. With 7 coins the quotient
// is 0, so the last transfer carries all 7. With 30 coins nothing is left, and the list ends at
// fifteen entries with no zero at the end.
TEST(SimpleDimpleSplit, FifteenEqualTransfersThenTheRest) {
    struct Case {
        int coins;
        std::vector<int> transfers;
    };
    const Case cases[] = {
        {100, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 10}},
        {7, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}},
        {30, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(SimpleDimple::SplitReward(c.coins), c.transfers) << c.coins;
}

// Repeats the same walk under changing conditions: before the tutorial's end, with the portal free
// to appear, with the portal cooling down, with both cooling down, and from a shop tile. Both open
// rates are 1, so whatever fails to appear was held back by a rule and not by chance.
TEST_F(BonusTest, APlainTileLeftAfterTheTutorialGetsAPortalFirstAndOtherwiseAPickup) {
    Build("popit,king_rate,float,1\ndimple,open_rate,float,1\ndimple,gold_rate,float,0\n");
    Tile(1).type = TileType::Storage;  // only tile 2's exits count here
    // The argument is a tile id: tile 3 is the first shop in the row, which starts out locked.
    Unlock(3);
    WalkOffTile2();
    EXPECT_EQ(portals->CurrentPortal(), nullptr) << "not during the tutorial";
    EXPECT_EQ(pickups->LastPickup(), nullptr);

    GameContext::SetIsTutorialCompleted(true);
    WalkOffTile2();
    ASSERT_TRUE(portals->CurrentPortal()) << "the portal's turn comes first";
    EXPECT_EQ(portals->CurrentPortal()->TileId(), 2);
    EXPECT_EQ(pickups->LastPickup(), nullptr) << "never both for one tile";
    WalkOffTile2();
    ASSERT_TRUE(pickups->LastPickup()) << "the portal is cooling down";
    EXPECT_EQ(pickups->LastPickup()->TileId(), 2);
    EXPECT_EQ(pickups->LastPickup()->CoinAmount(), pickupCoins);
    EXPECT_FALSE(pickups->LastPickup()->golden);
    // Comparing pointers is enough here: a second spawn within the cooldown would have to replace
    // the last pickup.
    SimpleDimple* first = pickups->LastPickup();
    WalkOffTile2();
    EXPECT_EQ(pickups->LastPickup(), first) << "no second pickup within its cooldown";

    // Tiles that are not plain land get nothing.
    int spawned = 0;
    // Counts spawns of whatever kind from here on. The key is kept because the handler refers to a
    // local variable and has to be removed before the test returns.
    engine::EventKey key = engine::EventLog::Emitted().Add([&](const engine::Json& e) {
        if (e.value("action", "") == "spawned") ++spawned;
    });
    Tile(2).type = TileType::Store;
    // Waits out the pickup's cooldown first. Otherwise a count of zero could come from the
    // cooldown and would say nothing about the tile's type.
    Engine().AdvanceSeconds(125);
    WalkOffTile2();
    engine::EventLog::Emitted().Remove(key);
    EXPECT_EQ(spawned, 0);
}

// With the portal rate at 0 the portal never takes the tile's turn, and with the gold rate at 1
// each pickup is golden and worth goldenPickupCoins, 300 by default.
TEST_F(BonusTest, TakingAPickupWithAVideoPaysItsCoinsOneFrameLaterAndDecliningPaysNothing) {
    Build("popit,king_rate,float,0\ndimple,open_rate,float,1\ndimple,gold_rate,float,1\n");
    Tile(1).type = TileType::Storage;
    GameContext::SetIsTutorialCompleted(true);
    // Both endings run in the same world, first the watched video and then the refusal, so the
    // second round also shows that a new pickup comes after the first one has gone back to the
    // pool.
    for (bool watch : {true, false}) {
        // The cooldown of the first round's pickup has to pass before the second round can get its
        // own.
        Engine().AdvanceSeconds(121);
        WalkOffTile2();
        SimpleDimple* pickup = pickups->LastPickup();
        ASSERT_TRUE(pickup);
        EXPECT_TRUE(pickup->golden);
        // Read before the popup opens, so the later comparison covers just this pickup's reward.
        const int coins = Totals().CoinCount();
        player->GetTransform().SetPosition(pickup->GetTransform().Position());
        Engine().Step();
        Engine().Step();
        SimpledimplePopup& popup = *pickup->simpledimplePopupPopup;
        ASSERT_TRUE(popup.IsOpen());
        EXPECT_EQ(popup.coinAmountText->text, "+" + std::to_string(goldenPickupCoins));
        // While the offer is open the player is held and the pickup's own camera is on. Either
        // answer must release the player at once, before the coins arrive.
        EXPECT_FALSE(player->canMove);
        EXPECT_TRUE(pickup->eventCam->Enabled());
        // The rewarded button and the plain button sit on the same object, so the click goes
        // through the plain one, as a tap would.
        if (watch) Click(popup.rewardedAdButton->GetComponent<engine::Button>());
        else Click(popup.noButton.Get());
        EXPECT_TRUE(player->canMove);
        EXPECT_FALSE(player->isInteracting);
        // The payment comes in the frame after the click, so reading the total without this step
        // would be too early.
        Engine().Step();
        EXPECT_EQ(Totals().CoinCount(), coins + (watch ? goldenPickupCoins : 0)) << watch;
        // Leaves time for the shrinking to finish. The pickup is then pooled and inactive,
        // whichever answer was given.
        Engine().AdvanceSeconds(0.6);
        EXPECT_TRUE(Orvane::TL::ObjectPool::IsPooled(pickup->Owner()));
        EXPECT_FALSE(pickup->Owner().ActiveSelf());
    }
}

// Calls the generator directly, so neither the tutorial flag nor a walk between tiles is needed to
// get the pickup.
TEST_F(BonusTest, APickupThatLeavesTheScreenShrinksAwayToThePool) {
    Build("popit,king_rate,float,0\ndimple,open_rate,float,1\ndimple,gold_rate,float,0\n");
    SimpleDimple* pickup = pickups->GenerateSimpleDimple(Tile(2));
    ASSERT_TRUE(pickup);
    Engine().Step();
    EXPECT_TRUE(pickup->IsRewardActive()) << "on the screen";
    // Moves the view far along x while the pickup stays where it is, which puts the pickup off the
    // screen.
    camera->GetTransform().SetPosition({500, 15, -11});
    Engine().Step();
    Engine().Step();
    EXPECT_FALSE(pickup->IsRewardActive());
    Engine().AdvanceSeconds(0.6);
    EXPECT_TRUE(Orvane::TL::ObjectPool::IsPooled(pickup->Owner()));
}

// Visits the shrine several times without watching, then watches one video, and finally lets the
// power run out. All rates are 0, so the walks bring no portal or pickup that could get in the
// way.
TEST_F(BonusTest, ASuperpowerAddsItsDurationOncePerVideoAndEndsWhenItsTimeReachesZero) {
    Build("popit,king_rate,float,0\ndimple,open_rate,float,0\ndimple,gold_rate,float,0\n");
    auto& power = player->Owner().AddComponent<SuperPowerController>();
    power.speedMultiplier = 1.5f;
    // Each entry pairs a mesh name with a collider size. The active power uses the second, 4.3
    // wide, and its end brings back the first, 2.6 wide.
    power.rollMesh3 = {"PopTool", {2.6f, 0.3f, 0.25f}};
    power.rollMesh5 = {"PopToolWide", {4.3f, 0.3f, 0.25f}};
    engine::SceneObject& tool = player->Owner().GetTransform().Find("PopTool")->Owner();
    power.rollCollider = tool.GetComponent<engine::BoxCollider>();
    engine::SceneObject& area = Scenes().Create("Shrine");
    area.SetLayer(LayerOf("BuildingTrigger"));
    // Tile 6 lies past the three shops, away from where the player starts.
    area.GetTransform().SetPosition(Tile(6).GetTransform().Position());
    area.AddComponent<engine::CircleCollider>(1.5f).isTrigger = true;
    auto& shrine = area.AddComponent<SuperPowerTrigger>();
    // Must equal the id of a popup made by the fixture, since this is how the area finds the popup
    // to open.
    shrine.PopupID = "superpower_1";
    shrine.powerDuration = 30;
    Engine().Step();

    SuperpowerPopup& popup = *popups.superpowers[0];
    // Each round opens the popup and leaves without an answer. If a visit left its reward handler
    // behind, the click on the fourth visit would pay for all of them: 4 * 30 = 120 seconds
    // instead of 30.
    for (int visit = 0; visit < 3; ++visit) {
        player->GetTransform().SetPosition(area.GetTransform().Position());
        Engine().Step();
        Engine().Step();
        ASSERT_TRUE(popup.IsOpen()) << visit;
        EXPECT_TRUE(popup.rewardedAdButton->IsActivated());
        player->GetTransform().SetPosition({4, 0, 0});
        Engine().Step();
        Engine().Step();
        EXPECT_FALSE(popup.IsOpen()) << "walking out closes it";
    }
    player->GetTransform().SetPosition(area.GetTransform().Position());
    Engine().Step();
    Engine().Step();
    Click(popup.rewardedAdButton->GetComponent<engine::Button>());
    Engine().Step();
    EXPECT_FALSE(popup.IsOpen()) << "Yes closes it";
    EXPECT_FLOAT_EQ(power.superpowerDuration, 30) << "three visits, one video: once";
    EXPECT_TRUE(power.IsActive());
    EXPECT_FLOAT_EQ(player->moveSpeedMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(power.rollCollider->size.Get().x, 4.3f);

    // Landing exactly on zero ends it.
    const float frame = static_cast<float>(engine::Time::DeltaTime());
    // With exactly one frame of time left, the next step subtracts frame from frame and gets 0. An
    // end that waited for a value below zero would keep the power on for another frame.
    power.superpowerDuration = frame;
    Engine().Step();
    EXPECT_FALSE(power.IsActive());
    EXPECT_FLOAT_EQ(player->moveSpeedMultiplier, 1);
    EXPECT_FLOAT_EQ(power.rollCollider->size.Get().x, 2.6f);
}

// Uses BuildWorld and not Build, since neither the camera nor the pickups matter here. The player
// gets no SuperPowerController and the popup's video button reference is emptied, so one visit has
// to report both errors.
TEST_F(BonusTest, AShrineWithoutAControllerOrAVideoButtonLogsItsErrors) {
    superpowerIds = {"superpower_1"};
    BuildWorld("popit,king_rate,float,0\ndimple,open_rate,float,0\ndimple,gold_rate,float,0\n");
    popups.superpowers[0]->rewardedAdButton = engine::Ref<RewardedAdButton>();
    engine::SceneObject& area = Scenes().Create("Shrine");
    area.SetLayer(LayerOf("BuildingTrigger"));
    area.GetTransform().SetPosition(Tile(6).GetTransform().Position());
    area.AddComponent<engine::CircleCollider>(1.5f).isTrigger = true;
    area.AddComponent<SuperPowerTrigger>().PopupID = "superpower_1";
    Engine().Step();
    // Drops what was logged during setup, so the errors checked below must come from the visit
    // itself.
    engine::Console::ClearCaptured();
    player->GetTransform().SetPosition(area.GetTransform().Position());
    Engine().Step();
    Engine().Step();
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, SuperPowerTrigger::MissingControllerError));
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, SuperpowerPopup::MissingButtonError));
}

TEST_F(BonusTest, AMissingRateIsLoggedAndMeansNone) {
    // An empty text leaves the rate rows out of the config altogether, which differs from a row
    // with the value 0.
    Build("");
    EXPECT_FLOAT_EQ(portals->Probability(), 0);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "popit/king_rate"));
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "dimple/open_rate"));
    // The tutorial is over and the shop unlocked, as in the test where a portal does appear, so
    // the missing rates are what holds everything back.
    GameContext::SetIsTutorialCompleted(true);
    Unlock(3);
    // Twenty walks give a rate wrongly above zero many chances to show itself.
    for (int i = 0; i < 20; ++i) WalkOffTile2();
    EXPECT_EQ(portals->CurrentPortal(), nullptr);
    EXPECT_EQ(pickups->LastPickup(), nullptr);
}
