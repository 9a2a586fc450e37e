/*
 * Follows gains from a point in the world to the HUD counters. UIController takes an icon from the
 * object pool, flies it to its counter and credits GameData on arrival, while lands, losses and
 * unknown resources are credited at once. The pool and the resource table are reached through
 * static calls and outlive a single test, so PrepareGame sets them up afresh before the game is
 * loaded. The HUD is built after that, because its counters and entries start from the loaded
 * totals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "engine/Text.h"
#include "game/content/SceneValues.h"
#include "game/content/UiHud.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameData.h"
#include "game/data/GameSaver.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/SaveFiles.h"
#include "game/tl/ObjectPool.h"
#include "game/ui/AudioController.h"
#include "game/ui/ResourcesUI.h"
#include "game/ui/ResourcesUIController.h"
#include "game/ui/UIController.h"
#include "tests/game/GameTestSupport.h"

namespace {

// Two resource kinds, a camera looking down at the origin and a loaded game (coins 7).
GameData& PrepareGame(engine::Engine& e) {
    // The pool is static and could still hold icons from the scene of an earlier test.
    Orvane::TL::ObjectPool::Clear();
    DatabaseCenter::Register(std::make_shared<ResourcesDatabase>(std::vector<SOResources>{
        {"0PopIt", "0PopIt", ResourcesType::PopIt, 1, 9999, "Sprites/Resources/0PopIt"},
        {"Soap", "Soap", ResourcesType::NonPopIt, 20, 9999, "Sprites/Resources/Soap"},
    }));
    engine::SceneObject& camera = e.GetScenes().Create("Main Camera");
    camera.tag = "MainCamera";
    camera.AddComponent<engine::Camera>();
    camera.GetTransform().SetPosition({0, 15, -11});
    camera.GetTransform().LookAt({0, 0, 0});
    GameSaver::Instance();  // as the boot does: the one writer of the saves
    GameData& data = GameData::Instance();
    data.LoadData();
    return data;
}

// Builds from the values in Scene/ui instead of test values, so a change to that data shows up in
// these tests.
UIController& ShippedHud() { return BuildHud(SceneValues::Load("Scene/ui").Section("hud")); }

// The shipped HUD over two resource kinds, a camera looking down at the origin and a loaded
// game (coins 7). Flights last 0.7 ± 0.2 s.
class HudTest : public testing::Test {
protected:
    // Must stay above e, which is bound to this game's engine; members are initialized in the
    // order of their declaration.
    gametest::TestGame game;
    engine::Engine& e = game.Engine();
    UIController* hud = nullptr;
    GameData* data = nullptr;

    // Leaves the HUD unbuilt, so a test can change the totals first and see what the HUD makes of
    // them.
    void SetUp() override {
        engine::Console::StartCapture();
        data = &PrepareGame(e);
    }
    void TearDown() override {
        engine::Console::StopCapture();
        Orvane::TL::ObjectPool::Clear();
    }

    void BuildHud() { hud = &ShippedHud(); }
    // The result is dereferenced unchecked, so the id must be one of the two in the table, 0PopIt
    // or Soap.
    ResourcesUI& Entry(const char* id) { return *hud->resourcesUIController->Entry(id); }
    std::string CoinText() { return hud->tmpCoins->text; }
    // Longest flight and a frame more.
    void FlyHome() { e.AdvanceSeconds(0.95); }
};

}  // namespace

TEST_F(HudTest, CoinsAreCreditedWhenTheirIconArrives) {
    BuildHud();
    EXPECT_EQ(CoinText(), "7");
    const engine::SceneObject& coinIcon = *hud->coinObj.Get();
    EXPECT_EQ(Orvane::TL::ObjectPool::IdleCount(coinIcon), static_cast<size_t>(UIController::IconPoolSize));

    hud->AddCoin({2, 0, 3}, 1500);
    EXPECT_EQ(data->CoinCount(), 7);
    EXPECT_EQ(hud->FlyingCount(), 1);
    // The shortest flight takes 0.5 s, so after 0.4 s no icon can have landed.
    e.AdvanceSeconds(0.4);
    EXPECT_EQ(data->CoinCount(), 7);  // still on its way
    FlyHome();
    EXPECT_EQ(data->CoinCount(), 1507);
    // Totals are shortened for display only: 1507 reads as 1.5k while GameData keeps the exact
    // number.
    EXPECT_EQ(CoinText(), "1.5k");
    EXPECT_EQ(hud->FlyingCount(), 0);
    // The icon went back to the pool instead of being destroyed, so the idle count is at its
    // starting size again.
    EXPECT_EQ(Orvane::TL::ObjectPool::IdleCount(coinIcon), static_cast<size_t>(UIController::IconPoolSize));
}

TEST_F(HudTest, AnIconFliesFromTheGainsScreenPointToItsCounter) {
    BuildHud();
    hud->resourcesAnimDeviation = 0;  // a straight path
    engine::Vec3 gain{-3, 0, 2};
    engine::Vec3 projected = engine::Camera::Main()->WorldToScreenPoint(gain);
    engine::Vec2 start{projected.x, projected.y};
    engine::Vec2 end = hud->coinTargetRect->ScreenPosition();

    std::vector<engine::Vec2> seen;
    // Spawned by hand and passed to UIAnimation with an empty callback, so the test holds the icon
    // it tracks and nothing is credited.
    engine::SceneObject* flying =
        &Orvane::TL::ObjectPool::Spawn(*hud->coinObj.Get(), {}, engine::Quat::Identity(), &hud->Owner());
    hud->UIAnimation(gain, hud->coinTargetRect.Get(), *flying, [] {});
    auto* rect = flying->GetComponent<engine::RectTransform>();
    // Checked before the first step: the icon has to be at the gain's point as soon as the call
    // returns, or it would show elsewhere for a frame.
    EXPECT_NEAR(rect->ScreenPosition().x, start.x, 0.01f);
    EXPECT_NEAR(rect->ScreenPosition().y, start.y, 0.01f);
    // The last sample is compared with the target, so the 70 steps have to outlast the longest
    // flight of 0.9 s.
    for (int i = 0; i < 70; ++i) {
        e.Step();
        seen.push_back(rect->ScreenPosition());
    }
    EXPECT_NEAR(seen.back().x, end.x, 0.5f);
    EXPECT_NEAR(seen.back().y, end.y, 0.5f);
    // On the way it stays on the segment between the two ends.
    engine::Vec2 along = end - start;
    for (engine::Vec2 p : seen) {
        engine::Vec2 d = p - start;
        // The cross product divided by the segment's length is the distance from the line. With
        // along (100, 0) and d (40, 3) it is (40 * 0 - 3 * 100) / 100 = -3, which is too far off;
        // up to 1 is accepted.
        float cross = d.x * along.y - d.y * along.x;
        EXPECT_NEAR(cross / along.Length(), 0, 1.0f);
    }
    EXPECT_FALSE(flying->ActiveSelf());  // back in its pool
}

TEST_F(HudTest, ALandIsCountedAtOnceAndItsIconOnlyShowsIt) {
    BuildHud();
    hud->AddLand({0, 0, 0}, 5);  // the count argument is not used
    EXPECT_EQ(data->LandCount(), 1);
    EXPECT_EQ(hud->tmpLands->text, "1");
    EXPECT_EQ(hud->FlyingCount(), 1);
    FlyHome();
    // Still 1 after the landing, so the arrival does not credit the land a second time.
    EXPECT_EQ(data->LandCount(), 1);
}

TEST_F(HudTest, ResourceGainsFlyToTheirEntryWhileLossesApplyAtOnce) {
    BuildHud();
    ResourcesUI& soap = Entry("Soap");
    EXPECT_FALSE(soap.IsShown());

    hud->AddResource("Soap", 4, {1, 0, 1});
    EXPECT_TRUE(soap.IsShown());  // shown with 0 the moment the icon starts
    EXPECT_EQ(soap.tmpCount->text, "0");
    EXPECT_EQ(data->ResourcesDictionary().Get("Soap"), 0);
    FlyHome();
    EXPECT_EQ(data->ResourcesDictionary().Get("Soap"), 4);
    EXPECT_EQ(soap.tmpCount->text, "4");

    struct Case {
        int amount;
        int total;
        bool shown;
    };
    // The cases run on the same total, so their order matters: 4 + 0 = 4, 4 - 1 = 3, 3 - 3 = 0, 0
    // - 2 = -2. Only a total of exactly 0 hides the entry; a negative one is shown.
    const Case cases[] = {{0, 4, true}, {-1, 3, true}, {-3, 0, false}, {-2, -2, true}};
    for (const auto& c : cases) {
        hud->AddResource("Soap", c.amount, {});
        EXPECT_EQ(hud->FlyingCount(), 0) << c.amount;
        EXPECT_EQ(data->ResourcesDictionary().Get("Soap"), c.total) << c.amount;
        EXPECT_EQ(soap.IsShown(), c.shown) << c.amount;
    }
}

TEST_F(HudTest, EntriesFollowTheTableAndShowWhatThePlayerHolds) {
    // Credited before the HUD exists, so the count of 12 must come from the loaded totals and not
    // from a change event.
    data->AddResource("0PopIt", 12);
    BuildHud();
    auto* list = hud->resourcesUIController->resourceUIParent.Get();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> order;
    for (engine::Transform* child : list->GetTransform().Children()) order.push_back(child->Owner().name);
    EXPECT_EQ(order, (std::vector<std::string>{"0PopIt", "Soap"}));
    EXPECT_TRUE(Entry("0PopIt").IsShown());
    EXPECT_EQ(Entry("0PopIt").tmpCount->text, "12");
    EXPECT_EQ(Entry("0PopIt").icon->spriteId, "Sprites/Resources/0PopIt");
    EXPECT_FALSE(Entry("Soap").IsShown());
    // An entry that is hidden for lack of stock still has its key in the dictionary.
    EXPECT_TRUE(data->ResourcesDictionary().Contains("Soap"));
}

TEST_F(HudTest, AnIconForAHiddenEntryFliesToTheList) {
    BuildHud();
    hud->resourcesAnimDeviation = 0;
    // Soap is at 0 and its entry is hidden, so the list itself serves as the target.
    engine::Vec2 listPosition = hud->resourcesUIController->resourceUIParent->ScreenPosition();
    engine::Vec2 arrived;
    // UIAnimationResource does not hand out its icon, so the callback looks for it on arrival: an
    // active child of the HUD with the name of the icon prefab. It is found there because the icon
    // goes back to the pool only after the callback.
    hud->UIAnimationResource("Soap", {0, 0, 0}, [&] {
        for (engine::Transform* child : hud->GetTransform().Children())
            if (child->Owner().ActiveSelf() && child->Owner().name == hud->resourceObj->name)
                arrived = child->Owner().GetComponent<engine::RectTransform>()->ScreenPosition();
    });
    FlyHome();
    EXPECT_NEAR(arrived.x, listPosition.x, 0.5f);
    EXPECT_NEAR(arrived.y, listPosition.y, 0.5f);
}

TEST_F(HudTest, OnlyNonPopItResourcesChimeOnArrival) {
    engine::SceneObject& audioObject = e.GetScenes().Create("AudioController");
    audioObject.AddComponent<engine::AudioSource>().playOnAwake = false;
    auto& audio = audioObject.AddComponent<AudioController>();
    for (int i = 0; i < AudioController::ClipCount; ++i) audio.audioClips.push_back({"c" + std::to_string(i), 0.1});
    std::vector<std::string> played;
    // Records clip names as they start, so a chime is noticed even if its 0.1 s is over before the
    // check.
    e.GetAudio().ClipStarted.Add([&](const engine::AudioPlayback& p) { played.push_back(p.clip); });
    BuildHud();

    hud->AddResource("0PopIt", 3, {});
    FlyHome();
    EXPECT_TRUE(played.empty());
    hud->AddResource("Soap", 3, {});
    FlyHome();
    // c19 is the clip of SoundType::UIResourcesGet.
    EXPECT_EQ(played, std::vector<std::string>{"c19"});
}

TEST_F(HudTest, AnUnknownResourceIsLoggedAndCreditedAtOnce) {
    BuildHud();
    // Glitter is not in the table and so has no entry to fly to; the gain is still credited, so
    // the player does not lose it.
    hud->AddResource("Glitter", 2, {});
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "Glitter"));
    EXPECT_EQ(data->ResourcesDictionary().Get("Glitter"), 2);
    EXPECT_EQ(hud->FlyingCount(), 0);
}

// The app may be killed while paused: what is still flying is credited and saved at once.
TEST(Hud, CreditsStillFlyingAreCreditedAndSavedWhenTheAppPausesOrQuits) {
    enum class Leave { Pause, Quit };
    for (Leave leave : {Leave::Pause, Leave::Quit}) {
        gametest::TestGame run;
        engine::Engine& engine = run.Engine();
        GameData& totals = PrepareGame(engine);
        UIController& controller = ShippedHud();
        engine.Step();

        controller.AddCoin({}, 30);
        controller.AddCoin({}, 12);
        controller.AddResource("Soap", 5, {});
        // One frame is far less than the shortest flight of 0.5 s, so all three gains are still in
        // the air when the app leaves.
        engine.Step();
        if (leave == Leave::Pause) engine.SendAppPause(true);
        else engine.SendQuit();
        engine.Step();

        // 7 loaded + 30 + 12 = 49.
        EXPECT_EQ(totals.CoinCount(), 49);
        EXPECT_EQ(totals.ResourcesDictionary().Get("Soap"), 5);
        EXPECT_EQ(controller.FlyingCount(), 0);
        // Reads the save back from storage, since correct totals in memory would not prove that
        // they were written.
        auto saved = SaveFiles::Load(GameData::DataString);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ((*saved)["coins"], 49) << saved->dump();
        EXPECT_EQ((*saved)["resources"]["Soap"], 5) << saved->dump();
        // Outlasts the longest flight of 0.9 s, so an icon that was still under way would have
        // credited its gain again by now.
        engine.AdvanceSeconds(1);
        EXPECT_EQ(totals.CoinCount(), 49);  // credited once only
        // Emptied while this round's engine still exists, so the next round does not meet its
        // icons.
        Orvane::TL::ObjectPool::Clear();
    }
}
