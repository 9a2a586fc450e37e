#include <gtest/gtest.h>

#include "engine/Console.h"
#include "engine/EventLog.h"
#include "engine/Scenes.h"
#include "engine/Scheduler.h"
#include "game/ads/ConditionedQVSDKInterstitial.h"
#include "game/ads/InterstitialAdsPlayer.h"
#include "game/ads/QVSDKEventTracker.h"
#include "game/ads/QVSDKInitializer.h"
#include "game/ads/QVSDKRewardedAdMediator.h"
#include "game/boot/GameContext.h"
#include "game/data/GameData.h"
#include "game/tl/EventBroadcaster.h"
#include "game/world/GameEvents.h"
#include "game/world/IslandTile.h"
#include "platform/NativeBridge.h"
#include "platform/SdkStandIns.h"
#include "sdk/FirebaseRemoteConfig.h"
#include "sdk/QVSDK.h"
#include "tests/game/GameTestSupport.h"

using Talvane::HyperCasual::FirebaseRemoteConfig;
using Talvane::HyperCasual::QVSDK;
using Pacing = ConditionedQVSDKInterstitial;

namespace {

// A game engine with the SDK's stand-ins and a remote configuration the test answers by hand.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::NativeBridge::Reset();
        platform::SdkStandIns::Install();
        engine::Console::StartCapture();
        _key = engine::EventLog::Emitted().Add([this](const engine::Json& e) {
            if (e["type"] == "analytics" && e.contains("event")) analytics.push_back(e);
        });
        remote = &game.Engine().GetScenes().Create(FirebaseRemoteConfig::ObjectName).AddComponent<FirebaseRemoteConfig>();
    }
    void TearDown() override {
        engine::EventLog::Emitted().Remove(_key);
        engine::Console::StopCapture();
        platform::NativeBridge::Reset();
    }
    // The plugin's answer to a fetch, by the JSON path.
    void Fetch(const std::string& json) { remote->InvokeMessage("ConfigJsonReceiver", json); }
    void Seconds(double s) { game.Engine().AdvanceSeconds(s); }
    // Runs frames until the game time reaches t.
    void At(double t) {
        while (engine::Time::TimeSinceStart() < t - 1e-9) game.Engine().Step();
    }
    // One request at the placement: whether it passed.
    static bool Request(const char* placement = "exit_shop") {
        // Passing is judged from two marks. A refusal lowers the counter by one, for example 3 to
        // 2, and leaves the time alone. A pass sets the time and restarts the counter. The counter
        // is needed as the second mark because a pass at the same moment as the last one leaves
        // the time equal.
        float before = Pacing::LastTimeInterstitialShown();
        int counter = Pacing::InterstitialFrequencyCounter();
        Pacing::Show(placement);
        return Pacing::LastTimeInterstitialShown() != before || Pacing::InterstitialFrequencyCounter() >= counter;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : analytics) names.push_back(e["event"]);
        return names;
    }

    gametest::TestGame game;
    FirebaseRemoteConfig* remote = nullptr;
    std::vector<engine::Json> analytics;

private:
    engine::EventKey _key;
};

// The numbers are sent as text. With these values a request needs more than 60 seconds since the
// last show and a counter run down from 3, and in a first session the third request is the first
// to pass.
const char* AndPacing = R"({"INTERSTITIAL_AD_TIME_INTERVAL": "60", "INTERSTITIAL_AD_FREQUENCY_INTERVAL": "3",
    "INTERSTITIAL_AD_INTERVAL_DEPENDENCY": "AND", "SHOW_FIRST_INT_AT_PLACEMENT": "3", "RV_RESET_INT_QUEUE": "TRUE"})";

}  // namespace

TEST_F(AdsTest, BeforeTheFirstFetchEveryFieldIsZeroAndEveryRequestPasses) {
    Pacing::Initialize();
    EXPECT_FALSE(Pacing::IsInitialized());
    EXPECT_EQ(Pacing::InterstitialAdIntervalDependency(), IntervalDependency::Or);
    // No time passes between these requests, yet each passes. The counter restarts at an interval
    // of 0 and so stays 0, where a refusal would have made it -1.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Request()) << i;
    EXPECT_EQ(Pacing::InterstitialFrequencyCounter(), 0);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Info, "Show Interstitial"));
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Info, "Interstitial interval reset!"));
}

TEST_F(AdsTest, AndNeedsBothTestsAndTheCounterCountsDownUnclamped) {
    Pacing::Initialize();
    Fetch(AndPacing);
    ASSERT_TRUE(Pacing::IsInitialized());
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Info, "Conditioned QVSDK Interstitial Initialized"));
    At(100);
    EXPECT_TRUE(Request());
    EXPECT_EQ(Pacing::InterstitialFrequencyCounter(), 3);
    struct Step {
        double t;
        bool passes;
        int counterAfter;
    };
    // The show at 100 set the counter to 3. At 130, 140 and 150 just 30, 40 and 50 seconds have
    // gone, so the requests are refused and count 3 down to 0. At 161 it is 61 seconds and the
    // counter is used up, so both tests pass and it restarts at 3.
    const Step steps[] = {{130, false, 2}, {140, false, 1}, {150, false, 0}, {161, true, 3}};
    for (const auto& s : steps) {
        At(s.t);
        EXPECT_EQ(Request(), s.passes) << s.t;
        EXPECT_EQ(Pacing::InterstitialFrequencyCounter(), s.counterAfter) << s.t;
    }
    // Refused again and again, the counter goes below zero.
    for (int i = 0; i < 5; ++i) Request();
    EXPECT_EQ(Pacing::InterstitialFrequencyCounter(), -2);
}

TEST_F(AdsTest, OrPassesWhenEitherTestDoes) {
    Pacing::Initialize();
    // One second between requests is far from the 20 needed, so from the second request on it is
    // the frequency test that lets them through: a counter restarted at 1 is used up by the next
    // request.
    Fetch(R"({"INTERSTITIAL_AD_TIME_INTERVAL": "20", "INTERSTITIAL_AD_FREQUENCY_INTERVAL": "1",
              "INTERSTITIAL_AD_INTERVAL_DEPENDENCY": "or", "SHOW_FIRST_INT_AT_PLACEMENT": "1"})");
    EXPECT_EQ(Pacing::InterstitialAdIntervalDependency(), IntervalDependency::Or);
    // Frequency 1: every request passes the frequency test, so each one shows.
    for (int i = 0; i < 4; ++i) {
        Seconds(1);
        EXPECT_TRUE(Request()) << i;
    }
}

TEST_F(AdsTest, TheDependencyWordIsReadWithoutRegardToCase) {
    struct Case {
        const char* value;
        IntervalDependency dependency;
    };
    for (const Case& c : {Case{"or", IntervalDependency::Or}, Case{"OR", IntervalDependency::Or},
                          Case{"", IntervalDependency::And}, Case{"xor", IntervalDependency::And}}) {
        Fetch(std::string(R"({"INTERSTITIAL_AD_INTERVAL_DEPENDENCY": ")") + c.value + R"(", "INTERSTITIAL_AD_TIME_INTERVAL": "1",
               "INTERSTITIAL_AD_FREQUENCY_INTERVAL": "1", "SHOW_FIRST_INT_AT_PLACEMENT": "1"})");
        // Fetched before: the values apply at once.
        Pacing::Reset();
        // Values are taken over once, so without the Reset before this line the second word would
        // find those of the first still in force.
        Pacing::Initialize();
        EXPECT_EQ(Pacing::InterstitialAdIntervalDependency(), c.dependency) << c.value;
    }
}

TEST_F(AdsTest, TheTimeTestIsStrictSoTheVeryFirstMomentDoesNotPass) {
    Pacing::Initialize();
    Fetch(AndPacing);  // game time 0: last shown = -60, and 0 - (-60) is not more than 60
    EXPECT_FALSE(Pacing::CanShowInterstitial());
    // One frame moves the clock above 0, which makes the gap greater than 60. The counter starts
    // at 0, so the time test was the one holding the request back.
    game.Engine().Step();
    EXPECT_TRUE(Pacing::CanShowInterstitial());
}

TEST_F(AdsTest, TheFirstSessionsFirstInterstitialComesAtItsPlacement) {
    GameContext::SetIsFirstSession(true);
    Pacing::Initialize();
    Fetch(AndPacing);
    // This makes 61 seconds since the assumed last show at -60, so the time test passes and the
    // placement count alone refuses. SHOW_FIRST_INT_AT_PLACEMENT is 3: two requests are refused
    // and the third passes.
    Seconds(1);
    EXPECT_FALSE(Request());
    EXPECT_FALSE(Request());
    EXPECT_TRUE(Request());
}

TEST_F(AdsTest, ReviewModeRefusesEveryRequestAndStillCounts) {
    Pacing::Initialize();
    Fetch(AndPacing);
    Seconds(1);
    GameContext::SetIsReviewMode(true);
    EXPECT_FALSE(Request());
    EXPECT_EQ(Pacing::InterstitialFrequencyCounter(), -1);
}

TEST_F(AdsTest, ARewardedVideoRestartsTheIntervalsWhenConfigured) {
    Pacing::Initialize();
    Fetch(AndPacing);
    Seconds(5);
    QVSDK::VideoSuccessEvent().Raise();
    EXPECT_EQ(Pacing::InterstitialFrequencyCounter(), 3);
    EXPECT_NEAR(Pacing::LastTimeInterstitialShown(), 5, 0.05);
}

TEST_F(AdsTest, RemoteValuesAreAppliedOnceAndUnreadableIntegersTakeTheDefaults) {
    Pacing::Initialize();
    Fetch(R"({"INTERSTITIAL_AD_TIME_INTERVAL": "abc", "INTERSTITIAL_AD_FREQUENCY_INTERVAL": "",
              "SHOW_FIRST_INT_AT_PLACEMENT": "1.5x"})");
    EXPECT_EQ(Pacing::InterstitialAdTimeInterval(), 20);
    EXPECT_EQ(Pacing::InterstitialAdFrequencyInterval(), 1);
    EXPECT_EQ(Pacing::ShowFirstIntAtPlacement(), 1);
    // The word is missing from this answer and gives And, whereas before a fetch the field reads
    // Or.
    EXPECT_EQ(Pacing::InterstitialAdIntervalDependency(), IntervalDependency::And);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "\"INTERSTITIAL_AD_TIME_INTERVAL\" is not a whole number"));
    Fetch(AndPacing);
    EXPECT_EQ(Pacing::InterstitialAdTimeInterval(), 20);
}

TEST_F(AdsTest, ShowAsyncWithoutAReadyAdEndsAtOnceAndCounts) {
    Pacing::Initialize();
    Fetch(AndPacing);
    engine::Task<void> shown = Pacing::ShowAsync("exit_shop");
    // Complete without a frame being run, so a caller that awaits it is not held up. The request
    // has lowered the counter from 0 to -1 all the same.
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_EQ(Pacing::InterstitialFrequencyCounter(), -1);
}

TEST_F(AdsTest, ThePlacementsAskOnlyAfterTheTutorial) {
    InterstitialAdsPlayer::Initialize();
    InterstitialAdsPlayer::Initialize();  // still one subscription each
    Pacing::Initialize();
    Fetch(AndPacing);
    Seconds(1);
    auto& bridge = game.Engine().GetScenes().Create("bridge").AddComponent<IslandTile>();
    bridge.roadId = 601;
    auto& plain = game.Engine().GetScenes().Create("plain").AddComponent<IslandTile>();
    auto counter = [] { return Pacing::InterstitialFrequencyCounter(); };

    GameEvents::PlayerExit::BroadcastEvent(ObjectType::Shop);
    EXPECT_EQ(counter(), 0) << "before the tutorial";
    GameContext::SetIsTutorialCompleted(true);
    struct Case {
        const char* name;
        std::function<void()> raise;
        int change;
    };
    const Case cases[] = {
        {"leaving a shop", [] { GameEvents::PlayerExit::BroadcastEvent(ObjectType::Shop); }, -1},
        {"leaving a storage", [] { GameEvents::PlayerExit::BroadcastEvent(ObjectType::Storage); }, 0},
        {"leaving a bridge", [&] { GameEvents::PlayerExitTile::BroadcastEvent(&bridge); }, -1},
        {"leaving plain land", [&] { GameEvents::PlayerExitTile::BroadcastEvent(&plain); }, 0},
    };
    // The first request at the first-session counter 0 shows and restarts the counter at 3.
    GameEvents::PlayerExit::BroadcastEvent(ObjectType::Shop);
    // No time passes after this show, so the requests in the cases are refused and each lowers the
    // counter by one: 3 to 2 for the shop, 2 to 1 for the bridge. A second subscription from the
    // repeated Initialize would take off two.
    ASSERT_EQ(counter(), 3);
    for (const auto& c : cases) {
        int before = counter();
        c.raise();
        EXPECT_EQ(counter() - before, c.change) << c.name;
    }
}

TEST_F(AdsTest, TheMediatorSettlesOnTheFirstOutcome) {
    auto& object = game.Engine().GetScenes().Create("video");
    auto& mediator = object.AddComponent<QVSDKRewardedAdMediator>();
    QVSDK::StartQVSDK();  // its banner listens too
    const size_t listeners = QVSDK::VideoSuccessEvent().Count();
    struct Case {
        engine::Event<>& (*first)();
        RewardedAdResult result;
    };
    const Case cases[] = {{&QVSDK::VideoSuccessEvent, RewardedAdResult::Success},
                          {&QVSDK::VideoFailEvent, RewardedAdResult::NotLoaded},
                          {&QVSDK::VideoCancelEvent, RewardedAdResult::Canceled}};
    for (const auto& c : cases) {
        engine::Task<RewardedAdResult> shown = mediator.Show("portal");
        EXPECT_FALSE(shown.IsCompleted());
        c.first().Raise();
        // Later outcomes must not change the result: in the second case the failure comes first,
        // and the success raised here leaves NotLoaded in place.
        QVSDK::VideoSuccessEvent().Raise();
        QVSDK::VideoFailEvent().Raise();
        game.Engine().RunFrames(1);
        ASSERT_TRUE(shown.IsCompleted());
        EXPECT_EQ(*shown.GetState()->value, c.result);
    }
    EXPECT_EQ(QVSDK::VideoSuccessEvent().Count(), listeners) << "the handlers stay subscribed";
    GameContext::SetIsReviewMode(true);
    engine::Task<RewardedAdResult> review = mediator.Show("portal");
    // Review mode grants the reward without a video: no event is raised here and the task is
    // already complete.
    EXPECT_TRUE(review.IsCompleted());
    EXPECT_EQ(*review.GetState()->value, RewardedAdResult::Success);
}

TEST_F(AdsTest, TheMediatorPollsOncePerSecondUntilAVideoIsReady) {
    auto& mediator = game.Engine().GetScenes().Create("video").AddComponent<QVSDKRewardedAdMediator>();
    EXPECT_FALSE(mediator.IsReady("portal"));
    EXPECT_TRUE(mediator.IsPolling());
    // Taken after the first IsReady call, which starts the poll as a side effect. That poll is
    // therefore included, and a second one would show as one more.
    size_t routines = game.Engine().GetScheduler().RunningCount();
    EXPECT_FALSE(mediator.IsReady("portal"));
    EXPECT_EQ(game.Engine().GetScheduler().RunningCount(), routines) << "a second poll started";
    Seconds(30);
    EXPECT_TRUE(mediator.IsPolling());  // no video ever comes without the ads
}

TEST_F(AdsTest, LevelEventsFollowTheUnlockedLands) {
    // Must come before Initialize, which treats a player with lands as a returning one. This land
    // puts the player on level 20, so the first unlock ends 20 and starts 21.
    GameData::Instance().AddLand(19);
    QVSDKEventTracker::Initialize();
    EXPECT_TRUE(Names().empty()) << "a returning player starts no level";
    GameEvents::LandUnlocked::BroadcastEvent(nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"level_end", "level_unlocked", "level_20_end", "level_21_unlocked",
                                                 "level_start"}));
    EXPECT_EQ(analytics[0]["params"].dump(),
              R"({"result":{"string":"win"},"attempt":{"string":"0"},"level_id":{"string":"20"},"new_highscore":{"string":"no"},"ads_watched_to_continue":{"string":"0"},"result_range":{"string":"100"},"distance":{"int":0}})");
    EXPECT_EQ(analytics[1]["params"]["level_id"]["string"], "21");
    EXPECT_EQ(analytics[4]["params"]["level_id"]["string"], "21");
    analytics.clear();
    GameEvents::LandUnlocked::BroadcastEvent(nullptr);
    // This unlock goes from 21 to 22 and brings no events with a level number in their names,
    // unlike the one before.
    EXPECT_EQ(Names(), (std::vector<std::string>{"level_end", "level_unlocked", "level_start"}));

    analytics.clear();
    Orvane::TL::EventBroadcaster::Broadcast(GameEvents::Upgrade("capacity", "ad", 0));
    Orvane::TL::EventBroadcaster::Broadcast(GameEvents::Upgrade("speed", "coins", 150));
    Orvane::TL::EventBroadcaster::Broadcast(GameEvents::TutorialCompleted("shop", 3));
    // An upgrade paid with an ad reports two events and one paid with coins a single event, hence
    // index 2 below is the coins upgrade. max_level_id is 22 after two unlocks from level 20.
    EXPECT_EQ(Names(), (std::vector<std::string>{"upgrade", "video_for_upgrade", "upgrade", "tutorial_completed"}));
    EXPECT_EQ(analytics[2]["params"].dump(),
              R"({"upgrade_name":{"string":"speed"},"upgrade_currency":{"string":"coins"},"upgrade_cost":{"int":150},"max_level_id":{"int":22}})");
    EXPECT_EQ(analytics[1]["params"].dump(), R"({"max_level_id":{"int":22},"upgrade_name":{"string":"capacity"}})");
}

TEST_F(AdsTest, ANewPlayerStartsLevelOne) {
    QVSDKEventTracker::Initialize();
    EXPECT_EQ(Names(), (std::vector<std::string>{"level_start", "level_01_start"}));
    EXPECT_EQ(analytics[0]["params"].dump(), R"({"level_id":{"string":"1"},"attempt":{"string":"0"}})");
}

TEST_F(AdsTest, TheReviewBuildIsTheVersionTheRemoteNames) {
    auto& initializer = game.Engine().GetScenes().Create("QVDSKInitializer").AddComponent<QVSDKInitializer>();
    initializer.Initialize();
    std::vector<bool> announced;
    GameContext::OnReviewModeSet().Add([&announced](bool on) { announced.push_back(on); });
    // The match is exact, so the trailing space makes the second value fail. Each fetch is
    // announced, also when the answer repeats, unlike the pacing values that are applied once.
    for (const char* value : {"1.0", "1.0 ", "", "1.0"}) Fetch(std::string(R"({"REVIEW_MODE": ")") + value + "\"}");
    EXPECT_EQ(announced, (std::vector<bool>{true, false, false, true}));
}
