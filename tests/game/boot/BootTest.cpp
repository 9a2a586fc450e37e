/*
 * Boots the whole game from its boot scene and checks the loading events, the loading screen and
 * the files on disk after a normal, frozen, interrupted, failed or damaged start. Boot holds a
 * test game and a listener on the emitted event stream, and the tests read most of their results
 * from the events it collects. Scenes have to be registered before StartGame, and any file a test
 * damages has to be in place before Run. Run then steps frames until the newest collected event
 * ends the sequence.
 */
#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Console.h"
#include "engine/EventLog.h"
#include "engine/Image.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "engine/Text.h"
#include "game/boot/GameContext.h"
#include "game/boot/LoadingManager.h"
#include "game/boot/SystemLoader.h"
#include "game/content/BootScene.h"
#include "game/content/GameScenes.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameData.h"
#include "game/data/GameSaver.h"
#include "game/data/TileDatabase.h"
#include "tests/game/GameTestSupport.h"

using engine::Console;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

// The game booting from its boot scene, with the loading events it emits and the game time of each.
struct Boot {
    gametest::TestGame game;
    std::vector<engine::Json> loading;
    std::vector<double> loadingTimes;
    // Runs after the event and its time are recorded, still inside the emission, so a test can act
    // at the exact moment a task starts.
    std::function<void(const engine::Json&)> onLoading;
    engine::EventKey key;

    explicit Boot(fs::path resources = gametest::ShippedResources(), const char* now = "2026-01-01T10:00:00.0000000+01:00",
                  bool registerScenes = true)
        : game(std::move(resources), now) {
        // Listening starts before any scene is registered or started, so the first loading event
        // cannot be missed.
        Listen();
        if (registerScenes) RegisterGameScenes(game.Engine().GetScenes());
    }
    // The listener captures this and the event stream outlives the Boot, so it must be removed
    // here, before the members it writes to are destroyed.
    ~Boot() { engine::EventLog::Emitted().Remove(key); }

    void Listen() {
        key = engine::EventLog::Emitted().Add([this](const engine::Json& e) {
            if (e["type"] != "loading" && e["type"] != "loading_failed") return;
            loading.push_back(e);
            // Pushed together with the event, so index i in both vectors refers to the same event.
            loadingTimes.push_back(engine::Time::TimeSinceStart());
            if (onLoading) onLoading(e);
        });
    }
    // Clears the old events first, otherwise Finished could answer from the previous launch.
    // Scenes are registered again on the restarted game, while the listener stays attached because
    // it belongs to the event stream.
    void Relaunch(const char* now) {
        loading.clear();
        loadingTimes.clear();
        game.Restart(now);
        RegisterGameScenes(game.Engine().GetScenes());
    }

    LoadingManager& Manager() { return *game.Engine().GetScenes().FindObjectOfType<LoadingManager>(); }
    // Only the newest event matters. The empty check has to come first, since back() on an empty
    // vector is undefined.
    bool Finished() { return !loading.empty() && (loading.back().contains("complete") || loading.back()["type"] == "loading_failed"); }
    // Starts the game and runs until the loading ends one way or the other.
    void Run(int maxFrames = 600) {
        StartGame(game.Engine().GetScenes());
        // A timeout is a fatal failure, but it returns from Run only; the calling test carries on
        // after it.
        ASSERT_TRUE(game.Engine().RunUntil([this] { return Finished(); }, maxFrames));
    }
    std::vector<std::string> TaskNames() const {
        std::vector<std::string> names;
        // A failure event names its task too, so filtering on the type keeps that task from being
        // listed twice. The closing event has no task and drops out.
        for (const auto& e : loading)
            if (e.contains("task") && e["type"] == "loading") names.push_back(e["task"]);
        return names;
    }
};

const std::vector<std::string> BootTasks = {"LoadQVSDK", "LoadDatabase", "GameDataLoader", "QVSDKEventTracker.Initialize",
                                            "WorldSceneLoadingTask", "DelayLoader"};

// A copy of the shipped app data that a test may break.
struct ResourceCopy {
    gametest::TempFolder folder{"popit-res"};
    ResourceCopy() { fs::copy(gametest::ShippedResources(), folder.path, fs::copy_options::recursive); }
};

}  // namespace

TEST(Boot, RunsTheSixTasksInOrderAndHidesTheScreenAtTheEnd) {
    Boot boot;
    Console::StartCapture();
    boot.Run();
    Console::StopCapture();
    // An entry fails the test only if it is an error and also mentions Scene/boot; other captured
    // errors are tolerated here.
    for (const auto& e : Console::Captured())
        EXPECT_TRUE(e.level != LogLevel::Error || e.text.find("Scene/boot") == std::string::npos) << e.text;
    EXPECT_EQ(boot.TaskNames(), BootTasks);
    std::vector<double> fills;
    for (const auto& e : boot.loading) fills.push_back(e["fill"]);
    // Task i of 6 reports i/6 as it starts, so the third gives 2/6, and the closing event gives 1.
    // The comparison is exact, so the fill must be emitted in double precision: a float 1/6 would
    // not match.
    EXPECT_EQ(fills, (std::vector<double>{0, 1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6, 1}));
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);

    engine::Scenes& scenes = boot.game.Engine().GetScenes();
    EXPECT_EQ(scenes.ActiveScene().Name(), "0826_internal");
    EXPECT_NE(scenes.GetSceneByName(BootSceneName), nullptr) << "the boot scene stays loaded";
    LoadingManager& manager = boot.Manager();
    EXPECT_FALSE(manager.loadingUICanvas->ActiveSelf());
    EXPECT_EQ(manager.loadingBarImage->FillAmount(), 1.0f);
    EXPECT_FALSE(SystemLoader::BootFailed());

    EXPECT_NE(DatabaseCenter::Get<TileDatabase>(), nullptr);
    EXPECT_EQ(GameData::Instance().CoinCount(), 7);
    EXPECT_NE(GameSaver::Existing(), nullptr);
    // Compared as raw text, so field order and spacing count as well as the values.
    EXPECT_EQ(boot.game.Data().Read("world_data"), R"([{"id":1,"unlockedTiles":[101001,101022,101002],"coinPaid":{}}])");
    engine::Json state = engine::StateSnapshot::Collect(boot.game.Engine());
    EXPECT_EQ(state["totals"]["coins"], 7);
    // A missing key would read as null, which is not equal to 0, so this also shows that a
    // resource with no stock is still listed.
    EXPECT_EQ(state["totals"]["resources"]["Spinner"], 0);
}

TEST(Boot, WaitsHalfASecondOfGameTimeAfterTheWorldSceneLoads) {
    Boot boot;
    boot.Run();
    ASSERT_EQ(boot.loadingTimes.size(), 7u);
    // Event 5 is the start of DelayLoader and event 6 the completion. The upper bound of about
    // 0.533 allows two frames of slack at 60 frames a second.
    double waited = boot.loadingTimes[6] - boot.loadingTimes[5];
    EXPECT_GE(waited, 0.5);
    EXPECT_LT(waited, 0.5 + 2.0 / 60);
}

TEST(Boot, TheLastWaitHoldsWhileTheGameIsFrozen) {
    Boot boot;
    boot.onLoading = [](const engine::Json& e) {
        // The closing event has no task, hence the default. Freezing inside the event stops game
        // time before the wait can count any of it.
        if (e.value("task", "") == "DelayLoader") engine::Time::SetTimeScale(0);
    };
    StartGame(boot.game.Engine().GetScenes());
    // Enough frames for the earlier tasks and then far more than the roughly 30 that half a second
    // takes at 60 a second.
    boot.game.Engine().RunFrames(300);
    ASSERT_EQ(boot.TaskNames().back(), "DelayLoader");
    EXPECT_TRUE(boot.Manager().IsRunning());
    EXPECT_TRUE(boot.Manager().loadingUICanvas->ActiveSelf());
    engine::Time::SetTimeScale(1);
    EXPECT_TRUE(boot.game.Engine().RunUntil([&] { return boot.Finished(); }, 60));
}

TEST(Boot, OnlyTheFirstLaunchIsAFirstSessionEvenIfItWasKilledWhileLoading) {
    Boot boot;
    StartGame(boot.game.Engine().GetScenes());
    boot.game.Engine().Step();  // the boot has started, the tasks are under way
    EXPECT_TRUE(GameContext::IsFirstSession());
    auto prefs = boot.game.Data().Read("preferences.json");
    ASSERT_TRUE(prefs.has_value()) << "written through before any task finished";
    EXPECT_NE(prefs->find("\"first_session\":1"), std::string::npos);

    // Abandons the first boot after a single frame, as a kill would, so only what already reached
    // the disk can tell the second launch apart.
    boot.Relaunch("2026-01-01T10:05:00.0000000+01:00");
    boot.Run();
    EXPECT_FALSE(GameContext::IsFirstSession());
}

TEST(Boot, ATableThatCannotBeReadStopsTheBootOnTheLoadingScreen) {
    struct Case {
        const char* name;
        std::function<void(ResourceCopy&)> damage;
        const char* task;
        const char* error;
    };
    const Case cases[] = {
        {"empty cell in a water row",
         [](ResourceCopy& r) {
             std::string tiles = *r.folder.Read("TileData/tile_data.csv");
             // The matched text is 27 characters long, and the replacement empties its ninth cell.
             // If the row were no longer in the table, find would give npos and replace would
             // throw, so the case cannot pass unnoticed on undamaged data.
             size_t pond = tiles.find("1,102019,2,1116,0,0,0,0,0,0");
             tiles.replace(pond, 27, "1,102019,2,1116,0,0,0,0,,0");
             r.folder.Put("TileData/tile_data.csv", tiles);
         },
         "LoadDatabase", "column 'tile_open_landCount_count' holds the text '' where an integer is expected"},
        {"one starting tile",
         [](ResourceCopy& r) {
             // A lone tile id reads as an integer even though its row says string, so the text
             // column refuses it.
             r.folder.Put("GameData/game_config.csv",
                          "conf_group,conf_key,conf_type,conf_value\ntile,start_tile,string,101001\n");
         },
         "LoadDatabase", "column 'conf_value' holds the integer 101001 where text is expected"},
        {"missing resource kinds", [](ResourceCopy& r) { fs::remove_all(r.folder.path / "GameResources"); },
         "LoadDatabase", "Resource folder 'GameResources' does not exist"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one kind of damage out of the next. Declared before the
        // Boot, it is also destroyed after it.
        ResourceCopy copy;
        c.damage(copy);
        Boot boot(copy.folder.path);
        Console::StartCapture();
        boot.Run();
        Console::StopCapture();
        ASSERT_EQ(boot.loading.back()["type"], "loading_failed") << c.name;
        EXPECT_EQ(boot.loading.back()["task"], c.task) << c.name;
        EXPECT_NE(boot.loading.back()["error"].get<std::string>().find(c.error), std::string::npos)
            << c.name << ": " << boot.loading.back()["error"];
        EXPECT_EQ(boot.TaskNames().back(), c.task) << c.name << ": no later task starts";
        LoadingManager& manager = boot.Manager();
        EXPECT_TRUE(manager.loadingUICanvas->ActiveSelf()) << c.name;
        EXPECT_TRUE(manager.failureText->Owner().ActiveInHierarchy()) << c.name;
        EXPECT_NE(manager.failureText->text.find(c.task), std::string::npos) << c.name;
        EXPECT_TRUE(SystemLoader::BootFailed()) << c.name << ": a run without a window reports it";
        boot.game.Engine().Step();
        EXPECT_TRUE(boot.game.Engine().QuitRequested()) << c.name;
    }
}

TEST(Boot, AWorldSceneThatIsNotThereFailsItsTask) {
    Boot boot(gametest::ShippedResources(), "2026-01-01T10:00:00.0000000+01:00", false);
    // Only the boot scene is registered, so the first four tasks pass and the fifth finds no world
    // scene to load.
    boot.game.Engine().GetScenes().Register(BootSceneName, &BuildBootScene);
    Console::StartCapture();
    boot.Run();
    Console::StopCapture();
    EXPECT_EQ(boot.loading.back()["task"], "WorldSceneLoadingTask");
    EXPECT_EQ(boot.loading.back()["error"], "the scene '0826_internal' is not registered");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Loading failed at step 5 of 6 (WorldSceneLoadingTask)"));
}

TEST(Boot, ACorruptSaveIsSetAsideAndTheGameStillStarts) {
    Boot boot;
    // The JSON breaks off inside a key. The 12 coins in it must not be salvaged: the game starts
    // with its usual 7 and the broken text is kept unchanged under another name.
    boot.game.Data().Put("resources", "{\"coins\":12,\"lan");
    Console::StartCapture();
    boot.Run();
    Console::StopCapture();
    EXPECT_TRUE(boot.loading.back().contains("complete"));
    EXPECT_EQ(GameData::Instance().CoinCount(), 7);
    EXPECT_EQ(boot.game.Data().Read("resources.corrupt"), "{\"coins\":12,\"lan");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "resources is unusable"));
}

TEST(Boot, QuittingSavesTheTotals) {
    Boot boot;
    boot.Run();
    GameData::Instance().AddCoin(3);
    boot.game.Engine().SendQuit();
    boot.game.Engine().Step();
    auto saved = boot.game.Data().Read("resources");
    ASSERT_TRUE(saved.has_value());
    // The 7 starting coins plus 3 make 10, read from the file so that the value in memory cannot
    // satisfy the check.
    EXPECT_NE(saved->find("\"coins\":10"), std::string::npos) << *saved;
    EXPECT_TRUE(boot.game.Data().Has("login_data"));
}
