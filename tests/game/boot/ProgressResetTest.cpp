/*
 * Checks that a progress reset removes the player's progress and nothing else, that a reset cut
 * short is completed later, and that a requested reset blocks further saves. The fixture fills a
 * real temporary folder with files and preferences on both sides of that line, and ExpectWiped
 * compares what is left on disk. A marker file links the two entry points: Wipe leaves it behind
 * when something fails, and FinishInterrupted acts only if it finds one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/FileIO.h"
#include "engine/Preferences.h"
#include "game/boot/ProgressReset.h"
#include "game/data/GameSaver.h"
#include "tests/game/GameTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A data folder as a player's looks after some play: progress, its backups and a kept corrupt
// copy beside the files that describe the installation.
class ProgressResetTest : public ::testing::Test {
protected:
    // The process id and test name keep runs that happen at the same time out of each other's
    // folder.
    fs::path dir = fs::temp_directory_path() / ("popit-reset-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const std::vector<std::string> progress = {"resources",
                                               "resources.bak",
                                               "login_data",
                                               "world_data",
                                               "world_data.bak",
                                               "storage_data",
                                               "resources.corrupt",
                                               "resources.corrupt.2",
                                               "inventory_storage_10101",
                                               "minigame_cooldown_10201"};
    // The last three are near misses of progress names: no id after the prefix, a suffix that is
    // not a number, and a longer name. They fail the test if the matching is ever loosened to
    // plain prefixes.
    const std::vector<std::string> kept = {"window.json",        "notifications.json",  "lastPatch.json",
                                           "inventory_storage_", "resources.corrupt.x", "world_data_old"};
    const std::vector<std::string> keptKeys = {"consent_status_PrivacyPolicy", "option_sfx", "QVSDK_NO_ADS",
                                               "event_first_open_tracked"};

    void SetUp() override {
        // Starts from nothing, because one test calls SetUp a second time on a folder it has
        // already used.
        fs::remove_all(dir);
        fs::create_directories(dir / "cache");
        for (const auto& name : progress) ASSERT_TRUE(engine::WriteFileAtomically(dir / name, "{}"));
        for (const auto& name : kept) ASSERT_TRUE(engine::WriteFileAtomically(dir / name, "{}"));
        // Has the same name as a progress file but sits in a sub-folder, to catch a wipe that goes
        // into folders.
        ASSERT_TRUE(engine::WriteFileAtomically(dir / "cache" / "world_data", "{}"));
        engine::Preferences prefs(dir / engine::Preferences::FileName);
        for (const auto& key : ProgressReset::PreferenceKeys()) prefs.SetInt(key, 3);
        for (const auto& key : keptKeys) prefs.SetInt(key, 1);
        ASSERT_TRUE(prefs.Save());
    }
    void TearDown() override {
        // The fault is global, and a failed assertion can leave a test before it clears the fault
        // itself, so it is cleared here for the tests that follow.
        engine::SetAtomicWriteFault({});
        fs::remove_all(dir);
    }

    std::set<std::string> Files() const {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) out.insert(entry.path().filename().string());
        return out;
    }
    void ExpectWiped() const {
        std::set<std::string> want(kept.begin(), kept.end());
        want.insert(engine::Preferences::FileName);
        // An exact match, so a leftover marker or any stray file fails as surely as surviving
        // progress.
        EXPECT_EQ(Files(), want);
        EXPECT_TRUE(fs::exists(dir / "cache" / "world_data")) << "sub-folders are not the game's saves";
        // Opened anew, so the keys come from the saved file and not from an object that was in
        // memory during the wipe.
        engine::Preferences prefs(dir / engine::Preferences::FileName);
        for (const auto& key : ProgressReset::PreferenceKeys()) EXPECT_FALSE(prefs.HasKey(key)) << key;
        for (const auto& key : keptKeys) EXPECT_EQ(prefs.GetInt(key, 0), 1) << key;
    }
};

}  // namespace

TEST_F(ProgressResetTest, TakesEveryProgressFileAndPreferenceAndKeepsWhatDescribesTheInstallation) {
    const ProgressReset::Result result = ProgressReset::Wipe(dir);
    ExpectWiped();
    // Compared as sets because the order of the removed files does not matter here; the keys below
    // must match in order.
    EXPECT_EQ(std::set<std::string>(result.files.begin(), result.files.end()),
              std::set<std::string>(progress.begin(), progress.end()));
    EXPECT_EQ(result.keys, ProgressReset::PreferenceKeys());
    EXPECT_TRUE(result.failures.empty());
    EXPECT_FALSE(ProgressReset::FinishInterrupted(dir)) << "a finished reset leaves nothing to finish";
}

// A crash half way leaves the marker: the next launch finishes the reset before the game reads a
// file, so it never sees the world kept while the totals went. A reset that failed is tried again.
TEST_F(ProgressResetTest, AResetCutShortIsFinishedAtTheNextLaunch) {
    EXPECT_FALSE(ProgressReset::FinishInterrupted(dir)) << "no marker: nothing is touched";
    EXPECT_TRUE(fs::exists(dir / "world_data"));

    ASSERT_TRUE(engine::WriteFileAtomically(dir / ProgressReset::MarkerFile, "reset\n"));
    fs::remove(dir / "resources");  // the crash came after the first file went
    // One progress file is already gone at this point, and that must not count as a failure.
    const auto finished = ProgressReset::FinishInterrupted(dir);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->failures.empty());
    ExpectWiped();

    SetUp();
    // The predicate singles out the preferences file from the other writes, so the wipe reports a
    // failure and has to keep its marker.
    engine::SetAtomicWriteFault(
        [](const fs::path& target) { return target.filename() != engine::Preferences::FileName; });
    const ProgressReset::Result failed = ProgressReset::Wipe(dir);
    EXPECT_FALSE(failed.failures.empty());
    EXPECT_TRUE(fs::exists(dir / ProgressReset::MarkerFile)) << "kept, so the next launch tries again";
    // The fault has to go before the retry, which would otherwise fail in the same way.
    engine::SetAtomicWriteFault({});
    ASSERT_TRUE(ProgressReset::FinishInterrupted(dir));
    ExpectWiped();
}

// Once asked, the session saves nothing more: a save landing after the wipe would bring the old
// progress back.
TEST(ProgressReset, ARequestStopsTheSessionsSaves) {
    struct Counted : ISaveLoadData {
        int saves = 0;
        void LoadData() override {}
        void SaveData() override { ++saves; }
        void DeleteData() override {}
    } totals;
    // Declared after totals, so the game is torn down while the registered object still exists.
    gametest::TestGame game;
    GameSaver& saver = GameSaver::Instance();
    GameSaver::Register(totals, GameSaver::Order::Totals);
    game.Engine().Step();
    // Proves that the registered object really is saved, so a count that stays at 1 later means
    // blocked saves and not a missing registration.
    saver.Save(ISaveLoadData::SaveMoment::Autosave);
    ASSERT_EQ(totals.saves, 1);
    ProgressReset::Request();
    EXPECT_TRUE(ProgressReset::Requested());
    // Tries three routes to a save: a progress request, a pause and a quit. Frames run in between
    // so that a save put off to a later frame would still be counted.
    GameSaver::RequestProgressSave();
    game.Engine().SendAppPause(true);
    game.Engine().RunFrames(3);
    game.Engine().SendQuit();
    game.Engine().Step();
    EXPECT_EQ(totals.saves, 1) << "no pause, progress or quit save after the request";
    // The saver calls this local object through its registration, which must end before the object
    // does.
    GameSaver::Unregister(totals);
    // The request outlasts the game object, so it is cleared here or later tests in the same
    // process would find their saves blocked.
    ProgressReset::ForgetSession();
    EXPECT_FALSE(ProgressReset::Requested());
}
