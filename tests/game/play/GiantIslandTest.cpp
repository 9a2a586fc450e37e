/*
 * Runs a giant island's stage from the countdown through the timed popping to the clear or failure
 * picture and the closing, without portals or tiles. Bubbles are popped by raising their event
 * directly, so the tests decide the exact moment and need no physics. Time moves in whole frames,
 * which is why several waits go slightly past the second they aim for. The fixture counts the
 * island's done events, which shows how often a stage was closed.
 */
#include <gtest/gtest.h>

#include "engine/EventLog.h"
#include "tests/game/play/FeatureFixture.h"

using namespace featuretest;

namespace {

// One island of four bubbles (two 0PopIt, one 1PopIt, one golden) and the player on it.
class GiantIslandTest : public playtest::PlayTest {
protected:
    GiantIslandTest() {
        Tables("", "1 2");
        player = &MakePlayer({0, 0, 150});
        island = &MakeIsland(0, {0, 0, 160}, {"0PopIt", "1PopIt", "gold", "0PopIt"}, 35, player);
        // Counts instead of setting a flag, because one stage can report its end twice.
        island->OnGiantPopItIslandDone->Add([this] { ++done; });
        Engine().Step();
    }
    PopItController& Bubble(int i) { return *island->giantPopIt->PopIts()[static_cast<size_t>(i)]; }
    void Pop(int i) {
        PopItController& bubble = Bubble(i);
        // The flag is set before the event is raised, so a handler that counts popped bubbles
        // already includes this one.
        bubble.popped = true;
        bubble.OnPopItPopped.Raise(player, bubble);
    }
    const engine::Text& Countdown() { return *island->startCounterText; }
    GiantPopItIslandTimer& Timer() { return *island->giantPopItIslandTimer; }

    PlayerController* player = nullptr;
    GiantPopItIsland* island = nullptr;
    int done = 0;
};

}  // namespace

// The countdown shows 3, 2, 1 and Start! for a second each, so the player is let go after four
// seconds and not when Start! appears. The timer must show its full 35.00 all that time, or the
// countdown would eat into the playing time.
TEST_F(GiantIslandTest, TheCountdownHoldsThePlayerFourSecondsWhileTheTimerShowsItsFullTime) {
    island->StartGiantPopItStage();
    EXPECT_TRUE(island->parentCanvas->ActiveSelf());
    EXPECT_FALSE(player->canMove);
    EXPECT_EQ(Countdown().text, "3");
    Engine().Step();
    EXPECT_EQ(Timer()._timerCountText->text, "35.00");
    const std::pair<double, const char*> steps[] = {{1.0, "2"}, {1.0, "1"}, {1.0, "Start!"}};
    for (const auto& [seconds, text] : steps) {
        Engine().AdvanceSeconds(seconds);
        EXPECT_EQ(Countdown().text, text);
        EXPECT_FALSE(player->canMove) << text;
    }
    EXPECT_FALSE(Timer().isActive);
    EXPECT_EQ(Timer()._timerCountText->text, "35.00");
    // Slightly more than a second, so the end of Start! has surely passed despite rounding in the
    // frame times.
    Engine().AdvanceSeconds(1.02);
    EXPECT_TRUE(player->canMove);
    EXPECT_FALSE(Countdown().Owner().ActiveSelf());
    EXPECT_TRUE(Timer().isActive);
    EXPECT_EQ(island->GetStage(), GiantPopItIsland::Stage::Running);
}

TEST_F(GiantIslandTest, EveryBubblePaysAtOnceAndTheLastOneClearsTheStage) {
    island->StartGiantPopItStage();
    // Four seconds of countdown and a little more, so the stage is running when the bubbles pop.
    Engine().AdvanceSeconds(4.1);
    const int coins = Totals().CoinCount();
    for (int i = 0; i < 4; ++i) Pop(i);
    Engine().Step();
    // The plain bubbles go to the inventory and leave the coins alone, so the total rises by 10
    // and not by something for each of the four.
    EXPECT_EQ(Totals().CoinCount(), coins + 10) << "the golden bubble: ten coins";
    EXPECT_EQ(player->GetInventory().Count("0PopIt"), 2);
    EXPECT_EQ(player->GetInventory().Count("1PopIt"), 1);
    EXPECT_EQ(island->giantPopItIslandCounter->_counterText->text, "4/4");
    EXPECT_FLOAT_EQ(island->giantPopItIslandCounter->_popitProgressSliderUI->Value(), 1);
    EXPECT_EQ(island->GetStage(), GiantPopItIsland::Stage::Cleared);
    EXPECT_TRUE(island->clearUIImage->ActiveSelf());
    EXPECT_FALSE(player->canMove);
    // The clear picture stays for about two seconds. The player is held during that time and freed
    // when the stage closes.
    Engine().AdvanceSeconds(2.05);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(island->parentCanvas->ActiveSelf());
    EXPECT_FALSE(island->clearUIImage->ActiveSelf());
    EXPECT_TRUE(player->canMove);

    // The next stage starts on a fresh panel; the golden bubble stays golden.
    island->StartGiantPopItStage();
    EXPECT_EQ(island->giantPopIt->GetPoppedCount(), 0);
    EXPECT_FALSE(Bubble(0).popped);
    EXPECT_TRUE(Bubble(2).golden);
}

// Clearing does not stop the timer, so a late clear can still be followed by a failure. Both
// endings then close the stage, which gives two closed events and two done events.
TEST_F(GiantIslandTest, AClearJustBeforeTheEndIsFollowedByTheFailurePictureAndCloses) {
    std::vector<std::string> actions;
    // Attached before the stage starts, so the countdown event is recorded too. It is removed
    // before the list it writes to goes away.
    engine::EventKey key = engine::EventLog::Emitted().Add([&](const engine::Json& e) {
        if (e.value("type", "") == "giant_island") actions.push_back(e.value("action", ""));
    });
    island->StartGiantPopItStage();
    // Four seconds of countdown and 34 of the 35 playing seconds leave about one. The 1.2 seconds
    // after the pops therefore pass the end while the clear picture is still up.
    Engine().AdvanceSeconds(4 + 34);
    for (int i = 0; i < 4; ++i) Pop(i);
    Engine().AdvanceSeconds(1.2);
    EXPECT_EQ(island->GetStage(), GiantPopItIsland::Stage::Failed) << "the timer ran on under the clear picture";
    Engine().AdvanceSeconds(3);
    engine::EventLog::Emitted().Remove(key);
    EXPECT_EQ(actions, (std::vector<std::string>{"countdown", "running", "cleared", "failed", "closed", "closed"}));
    EXPECT_EQ(done, 2) << "the portal takes the player back on the first";
    EXPECT_TRUE(player->canMove);
}

TEST_F(GiantIslandTest, TheTimeRunningOutExactlyToZeroEndsTheStage) {
    island->StartGiantPopItStage();
    Engine().AdvanceSeconds(4.1);
    GiantPopItIslandTimer& timer = Timer();
    // Exactly one frame left: the next frame lands on 0, not below it.
    const float frame = static_cast<float>(engine::Time::DeltaTime());
    timer.timerMaxDuration = frame;
    // Initialize takes the new maximum over as the time left; changing the field alone would not
    // touch the running timer.
    timer.Initialize();
    ASSERT_EQ(timer.TimeLeft(), frame);
    // Subtracts the same float value that was set, so the result is exactly 0 and can be compared
    // without a tolerance.
    Engine().Step();
    EXPECT_EQ(timer.TimeLeft(), 0);
    EXPECT_FALSE(timer.isActive);
    EXPECT_EQ(island->GetStage(), GiantPopItIsland::Stage::Failed);
    Engine().AdvanceSeconds(2.1);
    EXPECT_EQ(done, 1);
}

// With no bubbles the share popped would be 0 / 0, which is not a number. The slider has to show 0
// instead, and the text 0/0.
TEST_F(GiantIslandTest, APanelWithoutBubblesCountsNoneInsteadOfDividingByZero) {
    engine::SceneObject& canvas = Scenes().Create("Empty");
    auto& counter = canvas.AddComponent<GiantPopItIslandCounter>();
    counter._popitProgressSliderUI = Scenes().Create("Bar", &canvas).AddComponent<engine::Slider>();
    counter._counterText = Scenes().Create("Text", &canvas).AddComponent<engine::Text>();
    auto& empty = Scenes().Create("EmptyPanel").AddComponent<GiantPopItPanelController>();
    // Gives the new components a frame to start before the counter is tied to the panel.
    Engine().Step();
    counter.Initialize(empty);
    Engine().Step();
    EXPECT_EQ(counter._counterText->text, "0/0");
    EXPECT_FLOAT_EQ(counter._popitProgressSliderUI->Value(), 0);
}
