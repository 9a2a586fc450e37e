/*
 * Saves, loads and deletes JSON records by key and compares the results with the real files in a
 * temporary folder. Some tests build a SaveStore on a folder directly, others reach it through a
 * running Engine, with and without a data folder. Load returns an optional, so a missing, corrupt
 * or refused record is nullopt, and the captured console message tells which of these it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/SaveStore.h"
#include "tests/common/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(SaveStore, WritesCompactJsonAtFolderSlashKeyAndReadsItBack) {
    TempDir dir;
    SaveStore store(dir.Path() / "saves");  // created on the first save
    Json record = {{"coins", 7}, {"diamonds", 0}, {"lands", 0}, {"resources", {{"0PopIt", 0}, {"1PopIt", 12}}}};
    ASSERT_TRUE(store.Save("resources", record));
    EXPECT_EQ(ReadFile(dir.Path() / "saves" / "resources"),
              R"({"coins":7,"diamonds":0,"lands":0,"resources":{"0PopIt":0,"1PopIt":12}})");
    EXPECT_TRUE(store.Exists("resources"));
    EXPECT_EQ(store.Load("resources"), record);

    ASSERT_TRUE(store.Save("name", "Zoë ✓"));
    EXPECT_EQ(ReadFile(dir.Path() / "saves" / "name"), "\"Zoë ✓\"");  // UTF-8, not \u escapes

    EXPECT_TRUE(store.Delete("resources"));
    EXPECT_FALSE(store.Exists("resources"));
    EXPECT_TRUE(store.Delete("resources"));  // nothing left to delete is no error
}

TEST(SaveStore, AcceptsALeadingByteOrderMark) {
    TempDir dir;
    // The three escaped bytes are the UTF-8 byte order mark. The brace after them is no hex digit,
    // so it ends the last escape.
    ASSERT_TRUE(WriteFileAtomically(dir.Path() / "inventory_storage_10101", "\xEF\xBB\xBF{\"0PopIt\":5}"));
    SaveStore store(dir.Path());
    EXPECT_EQ(store.Load("inventory_storage_10101"), (Json{{"0PopIt", 5}}));
}

TEST(SaveStore, MissingFileGivesNothingWithAWarning) {
    TempDir dir;
    SaveStore store(dir.Path());
    Console::StartCapture();
    EXPECT_EQ(store.Load("world_data"), std::nullopt);
    Console::StopCapture();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "'world_data' does not exist"));
    EXPECT_FALSE(store.Exists("world_data"));
}

TEST(SaveStore, CorruptFileIsCopiedAsideBeforeTheDefaultReplacesIt) {
    // A cut-off object, an empty file, a file with just the byte order mark, text after a complete
    // value, and a start that is not UTF-8. An empty file counts as corrupt, not as missing.
    const std::string cases[] = {"{\"coins\":7", "", "\xEF\xBB\xBF", "{} trailing", "\xFF\xFE{}"};
    for (const auto& content : cases) {
        TempDir dir;
        ASSERT_TRUE(WriteFileAtomically(dir.Path() / "resources", content));
        SaveStore store(dir.Path());
        Console::StartCapture();
        EXPECT_EQ(store.Load("resources"), std::nullopt) << content;
        Console::StopCapture();
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "'resources' is corrupt")) << content;
        EXPECT_TRUE(store.Exists("resources")) << "the caller can tell corrupt from missing";
        ASSERT_TRUE(store.Save("resources", Json{{"coins", 7}}));
        // The copy is looked for after both Load and Save have run, so the test leaves open which
        // of them makes it. It must hold the old bytes unchanged.
        EXPECT_EQ(ReadFile(dir.Path() / "resources.corrupt"), content);
        EXPECT_EQ(store.Load("resources"), (Json{{"coins", 7}}));
    }
}

TEST(SaveStore, RefusesKeysThatCouldLeaveTheFolder) {
    TempDir dir;
    // The subfolder exists, so a store that accepted "sub/x" could really write there and the
    // check below would notice.
    fs::create_directories(dir.Path() / "saves" / "sub");
    SaveStore store(dir.Path() / "saves");
    // "x..y" would stay inside the folder but is refused as well, while the single dot in "3.5"
    // further down is accepted. The last key needs its explicit length 3, because a plain literal
    // would end at the null character.
    const std::string cases[] = {"", ".", "..", "../escape", "sub/x", "/tmp/abs", "a\\b", "x..y", std::string("a\0b", 3)};
    for (const auto& key : cases) {
        Console::StartCapture();
        EXPECT_FALSE(store.Save(key, 1)) << key;
        EXPECT_EQ(store.Load(key), std::nullopt) << key;
        EXPECT_FALSE(store.Exists(key)) << key;
        EXPECT_FALSE(store.Delete(key)) << key;
        Console::StopCapture();
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "not a valid save key")) << key;
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "escape"));
    EXPECT_FALSE(fs::exists(dir.Path() / "saves" / "sub" / "x"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "saves")) << "'.' and '..' did not touch the folder";
    EXPECT_TRUE(store.Save("minigame_cooldown_3.5-b_c", 1)) << "dots, dashes and underscores are fine";
}

TEST(SaveStore, InterruptedSaveKeepsThePreviousFile) {
    TempDir dir;
    SaveStore store(dir.Path());
    ASSERT_TRUE(store.Save("world_data", Json::array({1})));
    // Makes the atomic write fail until the hook is cleared. It is set through a free function and
    // not on this store, so leaving it in place would reach beyond this test.
    SetAtomicWriteFault([](const fs::path&) { return false; });
    Console::StartCapture();
    EXPECT_FALSE(store.Save("world_data", Json::array({1, 2})));
    Console::StopCapture();
    SetAtomicWriteFault({});
    EXPECT_EQ(store.Load("world_data"), Json::array({1}));
}

TEST(SaveStore, WithoutADataFolderItKeepsFilesInMemory) {
    Engine e;  // no data folder
    // Current gives the running engine's store, so e has to stay alive while the reference is
    // used.
    auto& store = SaveStore::Current();
    EXPECT_FALSE(store.Exists("resources"));
    ASSERT_TRUE(store.Save("resources", Json{{"coins", 3}}));
    EXPECT_TRUE(store.Exists("resources"));
    EXPECT_EQ(store.Load("resources"), (Json{{"coins", 3}}));
    EXPECT_TRUE(store.Delete("resources"));
    EXPECT_FALSE(store.Exists("resources"));
    EXPECT_FALSE(store.Save("../x", 1));
}

TEST(SaveStore, TheEngineStoreLivesInTheDataFolder) {
    TempDir dir;
    EngineConfig config;
    config.dataDir = dir.Path();
    {
        // The inner scope destroys the first engine, so the second one can find the value only in
        // the file.
        Engine e(config);
        ASSERT_TRUE(SaveStore::Current().Save("login_data", "x"));
    }
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "login_data"));
    Engine e(config);
    EXPECT_EQ(e.GetSaves().Load("login_data"), "x");
}
