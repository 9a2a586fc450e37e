/*
 * Drives a three-step tutorial through a small generated world and checks which step is current,
 * which events are raised, what is stored in the preferences and where the pointing arrow hangs. A
 * test first sets the extra tile rows and the step list if it needs its own, then calls Start,
 * which writes the tables and saved state before the world and the controller exist and runs the
 * first frames. After that, tiles are bought or the player is moved, and a frame is stepped before
 * most checks. The last test needs no world and feeds step lists as text straight to the parser.
 */
#include <gtest/gtest.h>

#include "engine/Preferences.h"
#include "game/boot/GameContext.h"
#include "game/tl/EventBroadcaster.h"
#include "game/world/GameEvents.h"
#include "game/world/TutorialController.h"
#include "game/world/TutorialNavigatorArrow.h"
#include "game/world/TutorialTileArrow.h"
#include "tests/game/play/FeatureFixture.h"

using namespace featuretest;
using worldtest::Row;

namespace {

// A row of tiles: 1 and 2 start, 3 for 10 coins, 4 needing 2 lands, 5 far along (invisible until
// 4 opens), and a three-step tutorial over 3, 4 and 5.
class TutorialTest : public FeatureTest {
protected:
    // Builds tables, world, player, portals and tutorial in that order, then runs the first
    // frames. A storedStep of -100 means that nothing is written to the preferences, which leaves
    // -5 free as a real negative value to test. Ids in unlocked are recorded as owned before the
    // world is made, so generation already finds them open.
    void Start(int storedStep = -100, const std::vector<int>& unlocked = {}) {
        config = "popit,king_rate,float,0\n";
        std::string tiles = Row(1, 1, 0, TileType::NonType, 0, 600, 0) + Row(2, 2, 0, TileType::NonType, 0, 600, 0) +
                            Row(3, 3, 0, TileType::NonType, 0, 600, 10) + Row(4, 4, 0, TileType::NonType, 0, 600, 10, 2) +
                            Row(5, 5, 0, TileType::NonType, 0, 600, 10) + extraTiles;
        // Start can run several times in one test, so the islands of the previous round are
        // dropped first.
        islands.clear();
        TablesWith(tiles);
        for (int id : unlocked) DatabaseCenter::Get<WorldDatabase>()->TileUnlocked(1, id);
        if (storedStep != -100) engine::Preferences::Current().SetInt(TutorialController::KEY_TUTORIAL_STEP, storedStep);
        MakeWorld();
        for (int id : {10101, 10201, 10301})
            generator->storeTemplates.push_back(worldtest::MakeBuildingTemplate("Shop_" + std::to_string(id), TileType::Store, id));
        player = &MakePlayer({4, 0, 0});
        engine::SceneObject& generatorObject = Scenes().Create("PortalGenerator");
        portals = &generatorObject.AddComponent<PortalGenerator>();
        portals->world = *world;
        portals->portalTemplate = MakePortalTemplate();
        // The portal test expects the spawned portal to lead to this island.
        islands.push_back(&MakeIsland(0, {0, 0, 160}, {"0PopIt"}, 35, player));
        portals->giantPopItIsland0 = *islands[0];
        popups = MakePopups();

        engine::SceneObject& object = Scenes().Create("Tutorial");
        tutorial = &object.AddComponent<TutorialController>();
        tutorial->world = *world;
        tutorial->player = player->Owner();
        tutorial->portalGenerator = *portals;
        tutorial->tutorialSteps = steps;
        engine::SceneObject& navigatorObject = Scenes().Create("Navigator", &object);
        // The navigator and the marker begin inactive, so their being shown later is the
        // tutorial's doing.
        navigatorObject.SetActive(false);
        navigator = &navigatorObject.AddComponent<TutorialNavigatorArrow>();
        engine::SceneObject& anchor = Scenes().Create("Anchor", &navigatorObject);
        anchor.GetTransform().SetLocalPosition({0, 1.8f, 0});
        navigator->arrowPosition = anchor;
        // The arrow starts under the navigator's own anchor, 1.8 above it. Flying to the marker
        // shows up as a change of parent, which ArrowParent reads.
        navigator->arrowTransform = Scenes().Create("Arrow", &anchor);
        engine::SceneObject& markerObject = Scenes().Create("Marker", &object);
        markerObject.SetActive(false);
        marker = &markerObject.AddComponent<TutorialTileArrow>();
        marker->arrowPosition = Scenes().Create("Anchor", &markerObject);
        navigator->target = *marker;
        tutorial->tutorialNavigatorArrow = *navigator;
        tutorial->tutorialTileArrow = *marker;
        completed.clear();
        // Subscribed before the first frame, because steps can complete during Start itself, as
        // with owned or missing targets.
        Orvane::TL::EventBroadcaster::Subscribe<GameEvents::TutorialCompleted>(
            [this](const GameEvents::TutorialCompleted& e) { completed.push_back(e.stepIdx); });
        Generate();
        Engine().Step();
    }
    // Purchases the tile directly and then runs one frame, so what follows from the purchase is in
    // place when the caller checks.
    void Buy(int id) {
        Tile(id).purchaseSlot->Purchase();
        Engine().Step();
    }
    const engine::Transform* ArrowParent() const { return navigator->arrowTransform->GetTransform().Parent(); }
    // Gives -1 when no step is stored, which differs from step 0.
    int StoredStep() const { return engine::Preferences::Current().GetInt(TutorialController::KEY_TUTORIAL_STEP, -1); }

    // Appended to the five base rows. Like steps, it has to be set before Start, which reads both.
    std::string extraTiles;
    std::vector<TutorialController::TutorialStepData> steps = {{"one", 3}, {"two", 4}, {"three", 5}};
    TutorialController* tutorial = nullptr;
    TutorialNavigatorArrow* navigator = nullptr;
    TutorialTileArrow* marker = nullptr;
    std::vector<int> completed;
};

}  // namespace

TEST_F(TutorialTest, EachBoughtTargetCompletesItsStepAndTheLastOneEndsTheTutorialForGood) {
    Start();
    EXPECT_FALSE(GameContext::IsTutorialCompleted());
    EXPECT_EQ(tutorial->StepIndex(), 0);
    EXPECT_EQ(marker->GetTransform().Position(), Tile(3).GetTransform().Position());
    EXPECT_EQ(navigator->GetTransform().Parent(), &player->GetTransform()) << "the arrow rides with the player";
    Buy(3);
    EXPECT_EQ(completed, (std::vector<int>{0}));
    EXPECT_EQ(StoredStep(), 1);
    // A second Preferences object reads the file itself, so the check passes only if the step has
    // reached the disk and not just the current object in memory.
    engine::Preferences onDisk(game.Data().path / "preferences.json");
    EXPECT_EQ(onDisk.GetInt(TutorialController::KEY_TUTORIAL_STEP, -1), 1) << "stored at once";
    Buy(4);
    Buy(5);
    EXPECT_EQ(completed, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(GameContext::IsTutorialCompleted());
    EXPECT_FALSE(tutorial->Owner().ActiveSelf());
    EXPECT_FALSE(marker->Owner().ActiveSelf());
    EXPECT_EQ(navigator->GetTransform().Parent(), &tutorial->GetTransform());
    // The stored value is the index of the next step, so after steps 0, 1 and 2 it is 3, the
    // length of the list. The relaunch test uses the same 3 for a finished tutorial.
    EXPECT_EQ(StoredStep(), 3);
}

TEST_F(TutorialTest, ARelaunchResumesAtTheStoredStepAndAFinishedTutorialNeverShows) {
    struct Case {
        const char* name;
        int stored;
        int index;
        bool done;
    };
    const Case cases[] = {
        {"resumes at two", 1, 1, false},
        {"all done", 3, 3, true},
        {"a negative step reads as the first", -5, 0, false},
    };
    // Each round is a new launch with its own stored step. The list of completed steps must stay
    // empty, since resuming at step 1 must not report step 0 again.
    for (const Case& c : cases) {
        Relaunch("2026-01-02T10:00:00.0000000+01:00");
        Start(c.stored);
        EXPECT_EQ(tutorial->StepIndex(), c.index) << c.name;
        EXPECT_EQ(GameContext::IsTutorialCompleted(), c.done) << c.name;
        EXPECT_EQ(tutorial->Owner().ActiveSelf(), !c.done) << c.name;
        EXPECT_TRUE(completed.empty()) << c.name;
    }
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "is negative"));

    // A step stored as something else than a whole number is read as the first, with a warning.
    Relaunch("2026-01-03T10:00:00.0000000+01:00");
    // Start is called without a step afterwards, because passing one would overwrite this text
    // with a number.
    engine::Preferences::Current().SetString(TutorialController::KEY_TUTORIAL_STEP, "two");
    Start();
    EXPECT_EQ(tutorial->StepIndex(), 0);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "no whole number"));
}

TEST_F(TutorialTest, StepsWhoseTilesAreOwnedOrMissingCompleteAtOnce) {
    // Tile 3 is recorded as owned and no row has the id 999, so steps 0 and 1 finish during Start
    // and step 2, on tile 4, is the first that waits.
    steps = {{"owned", 3}, {"missing", 999}, {"next", 4}};
    Start(-100, {3});
    EXPECT_EQ(completed, (std::vector<int>{0, 1})) << "in the same frame";
    EXPECT_EQ(tutorial->StepIndex(), 2);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "names no tile"));
}

TEST_F(TutorialTest, TheArrowHidesWhileTheTargetNeedsLandsAndWaitsWhileItIsNotYetShown) {
    // Begins at step 1, whose target is tile 4. Its row asks for 2 lands as well as 10 coins.
    Start(1);
    ASSERT_EQ(tutorial->StepIndex(), 1);
    EXPECT_FALSE(navigator->IsArrowShown()) << "tile 4 needs two lands";
    GameData::Instance().AddLand(2);
    Tile(4).CheckOpenLandCount(2);
    Engine().Step();
    EXPECT_TRUE(navigator->IsArrowShown()) << "on sale now";

    Buy(4);
    ASSERT_EQ(tutorial->StepIndex(), 2);
    // Tile 5 was shown as 4 opened; hide it again to see the arrow held back.
    Tile(5).ChangeState(IslandTile::State::Invisible);
    // Plays the step again now that its tile is invisible, which puts the navigator into stick
    // mode.
    tutorial->PlayStep(steps[2]);
    EXPECT_TRUE(navigator->IsStickMode());
    // The player stands right on the target, at distance 0, where the arrow would otherwise fly to
    // the marker. Half a second is longer than the 0.35 s flight, so an arrow still under the
    // navigator was held back and is not just on its way.
    player->GetTransform().SetPosition(Tile(5).GetTransform().Position());
    Engine().AdvanceSeconds(0.5);
    EXPECT_EQ(ArrowParent(), &navigator->arrowPosition->GetTransform()) << "held back, even close to the marker";
    Tile(5).ChangeState(IslandTile::State::Locked);
    // Checked without a frame in between: the change of the tile's state ends stick mode by
    // itself.
    EXPECT_FALSE(navigator->IsStickMode());
    Engine().AdvanceSeconds(0.5);
    EXPECT_EQ(ArrowParent(), &marker->arrowPosition->GetTransform());
}

TEST_F(TutorialTest, CloseToTheMarkerTheArrowFliesOverAndComesBackFurtherAway) {
    Start();
    // The two distances bracket the switch: at 4.9 from the marker the arrow leaves the player, at
    // 5.2 it is back. The marker sits at the tile's position, so offsets from the tile are
    // distances to the marker.
    player->GetTransform().SetPosition(Tile(3).GetTransform().Position() + Vec3{-4.9f, 0, 0});
    Engine().Step();
    // The navigator gives up the arrow in the first frame, before the flight is over; the position
    // is checked after 0.4 s more.
    EXPECT_FALSE(navigator->HasArrow());
    Engine().AdvanceSeconds(0.4);
    EXPECT_EQ(ArrowParent(), &marker->arrowPosition->GetTransform());
    EXPECT_NEAR(navigator->arrowTransform->GetTransform().LocalPosition().Length(), 0, 1e-4f) << "settled in 0.35 s";
    player->GetTransform().SetPosition(Tile(3).GetTransform().Position() + Vec3{-5.2f, 0, 0});
    Engine().Step();
    EXPECT_TRUE(navigator->HasArrow());
    EXPECT_EQ(ArrowParent(), &navigator->arrowPosition->GetTransform());

    // Away on a portal trip the arrow is not shown.
    Orvane::TL::EventBroadcaster::Broadcast(GameEvents::PlayerEnter(ObjectType::GiantPopIt));
    // Both trip events act during the broadcast, so no frame is stepped before either check.
    EXPECT_FALSE(navigator->IsArrowShown());
    Orvane::TL::EventBroadcaster::Broadcast(GameEvents::PlayerExit(ObjectType::GiantPopIt));
    EXPECT_TRUE(navigator->IsArrowShown());
}

TEST_F(TutorialTest, AfterTheFirstShopTheBridgeGoingOnSaleSpawnsAPortalOnTheSpotTile) {
    // The shop tile 101033 carries the store 10101, and the bridge 101018 needs 2 lands and then
    // 50 coins. The portal is expected on 101022.
    extraTiles = Row(101022, 1, 1, TileType::NonType, 0, 600, 0) + Row(101033, 2, 1, TileType::Store, 10101) +
                 Row(101018, 3, 1, TileType::NonType, 0, 600, 50, 2);
    steps = {{"shop", 101033}, {"bridge", 101018}};
    Start();
    Buy(101033);
    ASSERT_EQ(tutorial->StepIndex(), 1);
    // With one land the bridge is still waiting for lands, so the step has begun but no portal may
    // exist yet.
    EXPECT_EQ(portals->CurrentPortal(), nullptr);
    // Buying the shop made one land; the second switches the bridge to coins.
    GameData::Instance().AddLand(1);
    Engine().Step();
    ASSERT_TRUE(portals->CurrentPortal()) << "whatever the rate or the cooldown";
    EXPECT_EQ(portals->CurrentPortal()->TileId(), 101022);
    EXPECT_EQ(portals->CurrentPortal()->Island(), islands[0]);
}

TEST_F(TutorialTest, TheForcedPortalIsNotSpawnedWhenNoShopIsOpen) {
    // The same layout as in the test before, except that 101033 is plain land. Buying it completes
    // the step and counts as a land but opens no shop.
    extraTiles = Row(101022, 1, 1, TileType::NonType, 0, 600, 0) + Row(101033, 2, 1, TileType::NonType) +
                 Row(101018, 3, 1, TileType::NonType, 0, 600, 50, 2);
    steps = {{"shop", 101033}, {"bridge", 101018}};
    Start();
    Buy(101033);
    // Buying the shop made one land; the second switches the bridge to coins.
    GameData::Instance().AddLand(1);
    Engine().Step();
    // The bridge does go on sale here, so the warning below shows that the spawn was tried and
    // turned down, not that its moment never came.
    EXPECT_EQ(portals->CurrentPortal(), nullptr);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "no giant island is open yet"));
}

TEST(TutorialSteps, AStepListIsReadFromJsonAndBadEntriesAreLeftOut) {
    struct Case {
        const char* text;
        size_t steps;
    };
    // The second list keeps just "d": the others lack a target, lack a name, are no object, or
    // have the fraction 3.5 as a tile. 99999999999 is beyond a 32-bit int, whose largest value is
    // 2147483647, so that entry is dropped too. A text without a proper steps array gives an empty
    // list.
    const Case cases[] = {
        {R"({"steps": [{"name": "a", "targetTile": 1}, {"name": "b", "targetTile": 2}]})", 2},
        {R"({"steps": [{"name": "a"}, {"targetTile": 2}, 7, {"name": "c", "targetTile": 3.5}, {"name": "d", "targetTile": 3}]})", 1},
        {R"({"steps": [{"name": "big", "targetTile": 99999999999}]})", 0},
        {R"({"steps": {}})", 0},
        {R"([1, 2])", 0},
        {"not json", 0},
        {"", 0},
    };
    // There is no fixture here to switch the capture on and off, so the test does it around the
    // loop.
    engine::Console::StartCapture();
    for (const Case& c : cases) EXPECT_EQ(TutorialController::ParseSteps(c.text, "test").size(), c.steps) << c.text;
    engine::Console::StopCapture();
}
