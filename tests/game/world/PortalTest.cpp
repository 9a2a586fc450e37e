/*
 * Covers the portal's whole life: when one may appear, which island it leads to, how its popup is
 * answered, and the trip there and back. A test usually opens a shop with Unlock, makes a portal
 * with Spawn, opens the popup with StepInto and answers it with Click. The preference
 * PortalInteractedOnceKey decides between the free trial and the video offer, so tests about the
 * video or declining set it before they spawn.
 */
#include <gtest/gtest.h>

#include "engine/Preferences.h"
#include "game/tl/EventBroadcaster.h"
#include "game/tl/ObjectPool.h"
#include "game/world/GameEvents.h"
#include "tests/game/play/FeatureFixture.h"

using namespace featuretest;

namespace {

class PortalTest : public FeatureTest {
protected:
    PortalTest() { BuildWorld(); }

    // Places a portal directly, without asking CheckGenerationProbability, and steps once so that
    // it is running when the test goes on. A shop must be open first: without one GeneratePortal
    // returns null, and the result is dereferenced here.
    PortalController& Spawn(int tileId = 2) {
        PortalController* portal = portals->GeneratePortal(Tile(tileId));
        EXPECT_TRUE(portal);
        Engine().Step();
        return *portal;
    }
};

}  // namespace

TEST_F(PortalTest, NoPortalBeforeAShopOpensNorWithinTheCooldownNorAboveTheRate) {
    EXPECT_FALSE(portals->StoreEnabled());
    EXPECT_FALSE(portals->CheckGenerationProbability()) << "no shop open, whatever the rate";
    EXPECT_EQ(portals->GetGiantPopItIsland(), nullptr);
    // Drops earlier output, so the warning found below can only come from this GeneratePortal
    // call.
    engine::Console::ClearCaptured();
    EXPECT_EQ(portals->GeneratePortal(Tile(2)), nullptr) << "a portal would lead nowhere";
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "no giant island is open yet"));

    Unlock(3);
    Engine().Step();
    EXPECT_TRUE(portals->CheckGenerationProbability());
    Spawn();
    EXPECT_FALSE(portals->CheckGenerationProbability()) << "cooling down";
    // The two waits bracket the end of the cooldown: still closed after 119 s, open again after
    // 120.1 s.
    Engine().AdvanceSeconds(119);
    EXPECT_FALSE(portals->CheckGenerationProbability());
    Engine().AdvanceSeconds(1.1);
    EXPECT_TRUE(portals->CheckGenerationProbability());
}

TEST_F(PortalTest, ThePortalLeadsToTheIslandOfTheHighestShopOpen) {
    struct Case {
        std::vector<int> open;
        int island;
    };
    // The expected index is the highest open tile id minus 3, so {3, 4} gives 1. The cases {4} and
    // {5} show that the lower shops need not be open.
    const Case cases[] = {{{3}, 0}, {{3, 4}, 1}, {{4}, 1}, {{3, 4, 5}, 2}, {{5}, 2}};
    for (const Case& c : cases) {
        // Everything is closed first, because the cases share one world. Otherwise {4} would run
        // with 3 still open from the case before and would no longer test a lone higher shop.
        for (int id : {3, 4, 5}) Tile(id).landObj->SetActive(false);
        for (int id : c.open) Tile(id).landObj->SetActive(true);
        ASSERT_TRUE(portals->GetGiantPopItIsland());
        EXPECT_EQ(portals->GetGiantPopItIsland()->islandIndex, c.island);
    }
}

TEST_F(PortalTest, TheFirstPortalIsAFreeTrialUsedUpAsItsPopupOpensAndLaterOnesAskForAVideo) {
    Unlock(3);
    PortalController& first = Spawn();
    EXPECT_TRUE(first.IsTrial());
    // Spawning alone must not use up the trial; the key may appear only once the popup opens.
    EXPECT_FALSE(engine::Preferences::Current().HasKey(PortalController::PortalInteractedOnceKey));
    StepInto(first);
    ASSERT_TRUE(popups.portal->IsOpen());
    EXPECT_TRUE(popups.portal->IsTrialShown());
    EXPECT_FALSE(popups.portal->rewardedAdButton->Owner().ActiveSelf());
    EXPECT_FALSE(popups.portal->noThanksButton->Owner().ActiveSelf());
    EXPECT_FALSE(player->canMove);
    EXPECT_TRUE(player->isInteracting);
    // On disk at once: a kill now hands out no second trial.
    engine::Preferences onDisk(game.Data().path / "preferences.json");
    // Read through a second Preferences object built from the file, so a value held only in memory
    // would fail here.
    EXPECT_EQ(onDisk.GetInt(PortalController::PortalInteractedOnceKey), 1);

    Relaunch("2026-01-01T11:00:00.0000000+01:00");
    // The preferences outlast the relaunch, but the world must be built and the shop opened again
    // before a portal can spawn.
    BuildWorld();
    Unlock(3);
    PortalController& second = Spawn();
    EXPECT_FALSE(second.IsTrial());
    StepInto(second);
    EXPECT_FALSE(popups.portal->IsTrialShown());
    EXPECT_TRUE(popups.portal->rewardedAdButton->IsActivated());
    EXPECT_EQ(popups.portal->rewardedAdButton->Placement(), "portal");
}

TEST_F(PortalTest, DecliningRemovesThePortalAtOnceAndLetsThePlayerWalkOn) {
    engine::Preferences::Current().SetInt(PortalController::PortalInteractedOnceKey, 1);
    Unlock(3);
    PortalController& portal = Spawn();
    StepInto(portal);
    Click(popups.portal->noThanksButton.Get());
    // Nothing has stepped since the click, so these checks prove that declining clears the portal
    // and frees the player within the click itself. Only the return to the pool is given a step.
    EXPECT_EQ(portals->CurrentPortal(), nullptr);
    EXPECT_FALSE(portal.Owner().ActiveSelf());
    EXPECT_FALSE(popups.portal->IsOpen());
    EXPECT_TRUE(player->canMove);
    EXPECT_FALSE(player->isInteracting);
    Engine().Step();
    EXPECT_TRUE(Orvane::TL::ObjectPool::IsPooled(portal.Owner()));
}

TEST_F(PortalTest, APortalWhoseLifeEndsWhileAskingDisappearsButThePopupWaitsForAnAnswer) {
    engine::Preferences::Current().SetInt(PortalController::PortalInteractedOnceKey, 1);
    Unlock(3);
    const engine::SceneObject& prefab = portals->portalTemplate->Owner();
    PortalController& portal = Spawn();
    StepInto(portal);
    // Taken while the portal is out, as the base for both later counts: unchanged while the popup
    // waits, one higher after the answer.
    const size_t idleWhileOut = Orvane::TL::ObjectPool::IdleCount(prefab);
    // Longer than the portal's life, so it expires with the popup still open.
    Engine().AdvanceSeconds(31);
    EXPECT_EQ(portals->CurrentPortal(), nullptr);
    EXPECT_FALSE(portal.Owner().ActiveSelf());
    EXPECT_TRUE(popups.portal->IsOpen());
    EXPECT_FALSE(player->canMove);
    EXPECT_EQ(Orvane::TL::ObjectPool::IdleCount(prefab), idleWhileOut) << "not handed out again while it holds the player";
    Click(popups.portal->noThanksButton.Get());
    EXPECT_TRUE(player->canMove);
    Engine().Step();
    Engine().Step();
    // Exactly one copy comes back, although the portal has both expired and been answered.
    EXPECT_EQ(Orvane::TL::ObjectPool::IdleCount(prefab), idleWhileOut + 1);
}

TEST_F(PortalTest, TheTripTakesThePlayerAndItsCameraToTheIslandAndBackToWhereItStood) {
    Unlock(3);
    Unlock(4);
    PortalController& portal = Spawn();
    int enters = 0, exits = 0;
    Orvane::TL::EventBroadcaster::Subscribe<GameEvents::PlayerEnter>([&](const GameEvents::PlayerEnter& e) {
        // Filtered by type, so entering or leaving other kinds of place does not disturb the
        // counts.
        if (e.type == ObjectType::GiantPopIt) ++enters;
    });
    Orvane::TL::EventBroadcaster::Subscribe<GameEvents::PlayerExit>([&](const GameEvents::PlayerExit& e) {
        if (e.type == ObjectType::GiantPopIt) ++exits;
    });
    StepInto(portal);
    Engine().AdvanceSeconds(10);  // the camera settles behind the player
    const Vec3 before = player->GetTransform().Position();
    // The offset rather than the camera's position is kept, since it should be the same at the
    // island and after the return.
    const Vec3 cameraOffset = follow->GetTransform().Position() - before;
    Click(popups.portal->trialButton.Get());
    // Shops 3 and 4 are open, so the portal leads to the higher one's island, index 1.
    GiantPopItIsland& island = *islands[1];
    EXPECT_EQ(player->GetTransform().Position(), island.startingPoint->GetTransform().Position());
    EXPECT_TRUE(player->canMove == false) << "held by the countdown";
    EXPECT_FALSE(player->isInteracting);
    // The click moves the player at once, while the camera is compared only after a step has let
    // it follow.
    Engine().Step();
    EXPECT_NEAR((follow->GetTransform().Position() - player->GetTransform().Position() - cameraOffset).Length(), 0, 0.05f)
        << "the camera jumped with the player";
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(island.GetStage(), GiantPopItIsland::Stage::Countdown);

    // Nobody pops: the time runs out, the failure picture stays 2 s, then the player is back.
    Engine().AdvanceSeconds(4 + 35 + 1);
    EXPECT_EQ(island.GetStage(), GiantPopItIsland::Stage::Failed);
    // The last second of the previous wait and this 1.1 s make 2.1 s, just past the end of the
    // failure picture.
    Engine().AdvanceSeconds(1.1);
    // An exact comparison: the player returns to the very spot it left, not to somewhere near the
    // portal.
    EXPECT_EQ(player->GetTransform().Position(), before);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(player->canMove);
    Engine().Step();
    EXPECT_NEAR((follow->GetTransform().Position() - player->GetTransform().Position() - cameraOffset).Length(), 0, 0.05f)
        << follow->GetTransform().Position().z << " " << player->GetTransform().Position().z;
    EXPECT_EQ(portals->CurrentPortal(), nullptr) << "its life ended during the trip";
}

TEST_F(PortalTest, AVideoTripStartsOnlyWhenTheVideoPaysOff) {
    struct Case {
        const char* name;
        bool ready;
        RewardedAdResult result;
        bool trip;
    };
    // The first row pairs a video that is not ready with a result of Success, so it shows that
    // readiness alone can stop the trip.
    const Case cases[] = {
        {"not ready", false, RewardedAdResult::Success, false},
        {"cancelled", true, RewardedAdResult::Canceled, false},
        {"failed to load", true, RewardedAdResult::NotLoaded, false},
        {"watched", true, RewardedAdResult::Success, true},
    };
    engine::Preferences::Current().SetInt(PortalController::PortalInteractedOnceKey, 1);
    Unlock(3);
    for (const Case& c : cases) {
        // The cases follow each other about a second apart, far inside the cooldown. That works
        // because GeneratePortal, unlike CheckGenerationProbability, does not apply it.
        PortalController& portal = Spawn();
        StepInto(portal);
        popups.portalVideo->ready = c.ready;
        popups.portalVideo->result = c.result;
        Click(popups.portal->rewardedAdButton->GetComponent<engine::Button>());
        Engine().Step();
        EXPECT_EQ(portal.IsEntered(), c.trip) << c.name;
        EXPECT_EQ(popups.portal->IsOpen(), !c.trip) << c.name;
        // Without a trip the popup stays open and holds the player, so it has to be declined
        // before the next portal can be tried. The one case that does travel comes last, as it
        // leaves the player on the island.
        if (!c.trip) Click(popups.portal->noThanksButton.Get());
        Engine().AdvanceSeconds(1);
    }
}
