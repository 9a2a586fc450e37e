/*
 * Checks how app data is found by a path without extension, how a folder of JSON assets is loaded,
 * and where the app's folders lie. Fixture writes a small file tree in a scratch folder for each
 * test; Resources reads it directly or through an engine, and AppPaths gets the same root. Lookups
 * that fail give an empty result, and refused paths or broken assets also log an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/AppPaths.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Resources.h"
#include "tests/common/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// A small app-data tree inside a scratch folder, with a file next to it that must stay unreachable.
struct Fixture {
    // Order matters: base is taken from scratch and root from base, and members are initialised in
    // the order they are declared.
    TempDir scratch;
    fs::path base = scratch.Path();
    fs::path root = base / "resources";
    Fixture() {
        Put("secret.txt", "outside", base);
        Put("GameData/game_config.csv", "csv");
        Put("GameData/game_config.txt", "txt");
        Put("GameData/extra_coin.txt", "\xEF\xBB\xBFtype,tile_count");
        Put("GameData/upgrade_storage.bytes", "bytes");
        fs::create_directories(root / "GameData/shadowed.csv");  // a folder, not a resource
        Put("GameData/shadowed.json", "{}");
        Put("Android/AndroidConfiguration.plist", "<plist/>");
        Put("Core/config.json", "{\"a\":1}");
        Put("top.xml", "<x/>");
    }
    void Put(const std::string& rel, const std::string& content) { Put(rel, content, root); }
    // Relies on WriteFileAtomically to create missing parent folders, as the first files are put
    // before any folder under the root exists.
    static void Put(const std::string& rel, const std::string& content, const fs::path& in) {
        ASSERT_TRUE(WriteFileAtomically(in / rel, content));
    }
};

std::vector<std::string> Names(const std::vector<Resources::Asset>& assets) {
    std::vector<std::string> names;
    for (const auto& a : assets) names.push_back(a.name);
    return names;
}
}  // namespace

TEST(Resources, TextByPathTakesTheFirstExtensionInOrder) {
    Fixture f;
    Resources res(f.root);
    struct Case { const char* path; std::optional<std::string> text; };
    const Case cases[] = {
        {"GameData/game_config", "csv"},  // .csv before .txt
        {"GameData/extra_coin", "type,tile_count"},  // byte-order mark removed
        {"GameData/upgrade_storage", "bytes"},
        {"GameData/shadowed", "{}"},  // a folder named like a resource does not count
        {"Android/AndroidConfiguration", "<plist/>"},
        {"Core/config", "{\"a\":1}"},
        {"top", "<x/>"},
        {"./Core/config", "{\"a\":1}"},
        {"GameData/missing", std::nullopt},
        {"GameData/game_config.csv", std::nullopt},  // paths name resources, not files
        {"GameData", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(res.LoadText(c.path), c.text) << c.path;
    // Find must agree with LoadText on which extension wins, so it too names the .csv file.
    EXPECT_EQ(res.Find("GameData/game_config"), f.root / "GameData/game_config.csv");
}

TEST(Resources, PathsThatLeaveTheRootAreRefused) {
    Fixture f;
    Resources res(f.root);
    // The first two would reach secret.txt, which really exists beside the root, so an escape
    // would show as text rather than as nothing. A doubled slash and an empty path are refused
    // too, though they do not leave the root.
    const char* cases[] = {"../secret", "GameData/../../secret", "..", "/etc/hostname", "GameData\\..\\..\\secret",
                           "GameData//game_config", ""};
    for (const char* path : cases) {
        Console::StartCapture();
        EXPECT_EQ(res.LoadText(path), std::nullopt) << path;
        EXPECT_TRUE(res.LoadFolder(path).empty()) << path;
        Console::StopCapture();
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "refused")) << path;
    }
}

TEST(Resources, FolderAssetsComeInByteWiseNameOrder) {
    Fixture f;
    for (const char* name : {"Soap", "spinner", "1PopIt", "Bean", "0PopIt", "\xC3\x84rger", "10PopIt"})
        f.Put(std::string("GameResources/") + name + ".json", std::string("{\"id\":\"") + name + "\",\"coinValue\":2}");
    f.Put("GameResources/readme.txt", "not an asset");
    f.Put("GameResources/broken.json", "{\"id\":");
    f.Put("GameResources/nested/Deep.json", "{}");
    Resources res(f.root);
    Console::StartCapture();
    auto assets = res.LoadFolder("GameResources");
    Console::StopCapture();
    // Bytes decide the order: 10PopIt precedes 1PopIt because 0 (0x30) sorts before P (0x50),
    // capitals precede small letters, and the name starting with byte 0xC3 comes last. The text
    // file, the broken asset and the file in the nested folder are left out.
    EXPECT_EQ(Names(assets),
              (std::vector<std::string>{"0PopIt", "10PopIt", "1PopIt", "Bean", "Soap", "spinner", "\xC3\x84rger"}));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "GameResources/broken"));
    // Stops the test before the index below would touch an empty list.
    ASSERT_FALSE(assets.empty());
    EXPECT_EQ(assets[0].content, (Json{{"id", "0PopIt"}, {"coinValue", 2}}));
    EXPECT_EQ(assets[0].content.begin().key(), "id") << "member order as written";

    EXPECT_TRUE(res.HasFolder("GameResources"));
    EXPECT_FALSE(res.HasFolder("PopItGroup"));
    // A missing folder loads as an empty list without failing; HasFolder is the way to learn that
    // it is missing.
    EXPECT_TRUE(res.LoadFolder("PopItGroup").empty());
}

TEST(Resources, TheEngineServesItsResourcesFolder) {
    Fixture f;
    EngineConfig config;
    config.resourcesDir = f.root;
    {
        // Resources::Current follows the running engine, so this one has to be gone before the
        // bare engine below takes over.
        Engine e(config);
        EXPECT_EQ(Resources::Current().LoadText("GameData/game_config"), "csv");
    }
    Engine bare;  // no app data: nothing is found, nothing relative to the working folder
    EXPECT_EQ(Resources::Current().LoadText("GameData/game_config"), std::nullopt);
}

TEST(AppPaths, FoldersFollowTheDataAndResourcesFoldersAndAreMadeOnDemand) {
    Fixture f;
    fs::path data = f.base / "data";
    fs::path temporary;
    {
        AppPaths paths(data, f.root);
        EXPECT_FALSE(fs::exists(data)) << "nothing is created before it is asked for";
        EXPECT_EQ(paths.PersistentData(), data);
        EXPECT_EQ(paths.Cache(), data / "cache");
        EXPECT_TRUE(fs::is_directory(data / "cache"));
        EXPECT_EQ(paths.Data(), f.root);
        EXPECT_EQ(paths.StreamingAssets(), f.root / "StreamingAssets");
        EXPECT_FALSE(fs::exists(f.root / "StreamingAssets")) << "read-only folders are never made";
        temporary = paths.Temporary();
        EXPECT_TRUE(fs::is_directory(temporary));
        // The second object lives at the same time as the first, so the two must get different
        // folders even with equal arguments.
        EXPECT_NE(AppPaths(data, f.root).Temporary(), temporary) << "each run has its own";
    }
    // The temporary folder is removed when its AppPaths object is destroyed at the end of the
    // scope.
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_TRUE(fs::is_directory(data / "cache")) << "the data folder outlives the run";

    fs::path scratch;
    {
        Engine e;  // no data folder: a scratch one, gone with the engine
        scratch = AppPaths::Current().PersistentData();
        EXPECT_TRUE(fs::is_directory(scratch));
        EXPECT_NE(scratch, fs::path());
        EXPECT_TRUE(scratch.is_absolute());
    }
    EXPECT_FALSE(fs::exists(scratch));
}
