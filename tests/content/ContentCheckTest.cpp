/*
 * Runs CheckContent on the shipped data, which must give no violation, and then on copies damaged
 * in one way each, which must give the expected one. Each run gets an engine of its own, pointed
 * at the folder under test. The damage is done by replacing exact text in the data files, so
 * changing a shipped row quoted here means changing its case too. A last test starts the game and
 * checks that the window's font can draw its texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/Bundle.h"
#include "app/TextGlyphs.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "game/content/GameScenes.h"
#include "game/world/World.h"
#include "tests/content/ContentCheck.h"
#include "tests/game/GameTestSupport.h"

namespace fs = std::filesystem;

namespace {

// CheckContent takes no folder and reads the running engine's resources, so the folder is set
// before the engine is built and the engine lives until the check returns.
std::vector<std::string> CheckResources(const fs::path& resources) {
    engine::EngineConfig config;
    config.resourcesDir = resources;
    engine::Engine e(config);
    return CheckContent();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "  " + l + "\n";
    return out;
}

// Replaces the first occurrence of `from` in a file of the copy.
void Edit(const gametest::TempFolder& copy, const std::string& file, const std::string& from, const std::string& to) {
    std::string text = *copy.Read(file);
    // Only the first match is replaced, so the text has to be long enough to single out its row.
    size_t at = text.find(from);
    // Text that is not found fails the test here, so a case cannot run on undamaged data
    // unnoticed. The assertion leaves only this function; the case itself goes on.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    copy.Put(file, text);
}

}  // namespace

TEST(Content, TheShippedDataKeepsEveryRule) {
    auto violations = CheckResources(gametest::ShippedResources());
    EXPECT_TRUE(violations.empty()) << Joined(violations);
}

TEST(Content, EachBrokenRuleIsCaught) {
    struct Case {
        const char* name;
        std::function<void(const gametest::TempFolder&)> damage;
        // A part of the expected line. Further violations are allowed, since one damaged row can
        // break several rules.
        const char* violation;
    };
    const char* tiles = "TileData/tile_data.csv";
    // Some expected texts come from a database that refuses to build, the others from the checks
    // themselves. In the upgrade row 10101,6,800,1500,-1,-1,-1 the first -1 becomes 900, which
    // leaves helper 1 without an end. The bean case needs two edits: removing the last bean leaves
    // a comma before the bracket, and the second edit takes it out so that the file still parses.
    const Case cases[] = {
        {"one start tile",
         [](auto& c) { Edit(c, "GameData/game_config.csv", "101001 101022 101002", "101001"); },
         "GameConfig cannot be built"},
        {"a start tile that does not exist",
         [](auto& c) { Edit(c, "GameData/game_config.csv", "101001 101022 101002", "101001 101099"); },
         "start tile 101099 is not a land tile"},
        {"an empty cell in a water row",
         [=](auto& c) { Edit(c, tiles, "1,102019,2,1116,0,0,0,0,0,0", "1,102019,2,1116,0,0,0,0,,0"); },
         "line 39: column 'tile_open_landCount_count' is not an integer"},
        {"a comment column before a value column",
         [=](auto& c) { Edit(c, "TileData/tile_key.csv", "key_tile_id,target_tile_id", "//k,target_tile_id"); },
         "follows a // column"},
        {"the first land row is no start tile",
         [=](auto& c) {
             // Puts tile 101009, which is not a start tile, ahead of 101001. The new row ends in
             // "moved up", so the next edit matches only the old one.
             Edit(c, tiles, "1,101001,1,1211,1,0,600,0,0,0,I1 spawn", "1,101009,1,1109,1,0,603,80,0,0,moved up\n1,101001,1,1211,1,0,600,0,0,0,I1 spawn");
             // Without this removal the id would stand twice, which is a different violation.
             Edit(c, tiles, "1,101009,1,1109,1,0,603,80,0,0,I1 path\n", "");
         },
         "the first land row of tile_data (101009) is not a start tile"},
        {"a tile off on its own", [=](auto& c) { Edit(c, tiles, "1,103019,3,1614,", "1,103019,3,3030,"); },
         "tile 103019 is not edge-connected"},
        {"a shop missing", [=](auto& c) { Edit(c, tiles, "1,103003,3,1717,3,10301,", "1,103003,3,1717,1,0,"); },
         "shop 10301 is not placed"},
        {"shop 10101 elsewhere",
         [=](auto& c) {
             // The shop is moved, not dropped: this edit alone would give "shop 10101 is not
             // placed" instead of the rule on its tile.
             Edit(c, tiles, "1,101033,1,1311,3,10101,", "1,101033,1,1311,1,0,");
             Edit(c, tiles, "1,101008,1,1312,1,0,", "1,101008,1,1312,3,10101,");
         },
         "shop 10101 must stand on tile 101033"},
        {"a panel among panels only",
         [=](auto& c) { Edit(c, tiles, "1,101013,1,1207,1,0,603,", "1,101013,1,1207,2,10401,603,"); },
         "panel 101012 touches no tile helpers can walk on"},
        {"a storage walled in",
         [=](auto& c) { Edit(c, tiles, "1,101004,1,1210,1,0,603,", "1,101004,1,1210,9,0,603,"); },
         "storage 10101 cannot reach its panel 101003"},
        {"a key tile that does not exist", [](auto& c) { Edit(c, "TileData/tile_key.csv", "101006,101016", "101099,101016"); },
         "key tile 101099 (of 101016) does not exist"},
        {"a helper chain without its end",
         [](auto& c) { Edit(c, "GameData/upgrade_storage.csv", "10101,6,800,1500,-1,-1,-1", "10101,6,800,1500,900,-1,-1"); },
         "storage 10101: the helper 1 chain does not end with -1"},
        {"a tile twice", [=](auto& c) { Edit(c, tiles, "1,101004,1,1210,", "1,101003,1,1210,"); },
         "tile 101003 appears twice in world 1"},
        {"a gate no one can open", [=](auto& c) { Edit(c, tiles, "15000,40,0", "15000,400,0"); },
         "tile 103019 needs 400 lands"},
        {"a resource kind missing", [](auto& c) { fs::remove(c.path / "GameResources/Bean.json"); },
         "resource kind Bean has no definition"},
        {"a group definition missing", [](auto& c) { fs::remove(c.path / "PopItGroup/10701.json"); },
         "pop-it group 10701 has no definition"},
        {"a giant island of an unknown kind", [](auto& c) { Edit(c, "Scene/portal.json", "\"4PopIt\", \"5PopIt\"", "\"4PopIt\", \"9PopIt\""); },
         "giant island GiantIsland2: bubbleIds are not two known resource kinds"},
        {"two shrines on one popup", [](auto& c) { Edit(c, "Scene/bonus.json", "\"superpower_2\"", "\"superpower_1\""); },
         "two shrines share the popup 'superpower_1'"},
        {"a bean short", [](auto& c) { Edit(c, "Scene/play.json", "{\"position\": [0.45, 0.1, 0]}", ""); Edit(c, "Scene/play.json", "}, ]", "}]"); },
         "the bean toy has 2 beans"},
        {"a soap without slices", [](auto& c) { Edit(c, "Scene/play.json", "\"slices\": 6", "\"slices\": 0"); },
         "the soap toy has no slices"},
        {"a tutorial tile that does not exist", [](auto& c) { Edit(c, "Scene/tutorial.json", "101007", "101099"); },
         "names tile 101099, which does not exist"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the damages from adding up and leaves the shipped files
        // untouched.
        gametest::TempFolder copy("popit-res");
        fs::copy(gametest::ShippedResources(), copy.path, fs::copy_options::recursive);
        c.damage(copy);
        auto violations = CheckResources(copy.path);
        bool found = false;
        for (const auto& v : violations) found |= v.find(c.violation) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": expected \"" << c.violation << "\" among\n" << Joined(violations);
    }
}

// Every text the game ships, its app data's and its scenes' (code-written ones included), can be
// drawn by the window's font from the glyphs it loads.
TEST(Content, TheWindowsFontDrawsEveryShippedText) {
    const TextGlyphs font(Bundle::Font());
    if (!font.Loaded()) GTEST_SKIP() << "no font at " << Bundle::Font();
    gametest::TestGame game;
    RegisterGameScenes(game.Engine().GetScenes());
    StartGame(game.Engine().GetScenes());
    // The world has to exist before the scene texts are gathered below, or those written by code
    // in it would be left out.
    ASSERT_TRUE(game.Engine().RunUntil([&] { return game.Engine().GetScenes().FindObjectOfType<World>() != nullptr; }, 600));
    const std::vector<std::string> shipped = TextGlyphs::ShippedTexts(gametest::ShippedResources());
    // The loaded glyphs are worked out from the shipped texts alone, while the scene texts join
    // only the list to be drawn. A character that only code writes is therefore reported as
    // missing unless the atlas has it anyway.
    const std::set<uint32_t> loaded = TextGlyphs::AtlasCodePoints(shipped);
    std::vector<std::string> texts = shipped;
    for (const std::string& text : TextGlyphs::SceneTexts(game.Engine().GetScenes())) texts.push_back(text);
    // An empty list would have nothing missing and pass, so a minimum number of texts is required
    // first.
    EXPECT_GT(texts.size(), 100u);
    EXPECT_TRUE(loaded.count(0x2026) && loaded.count(0x2715)) << "\"Loading…\" and the close mark";
    EXPECT_TRUE(font.Missing(texts, &loaded).empty()) << Joined(font.Missing(texts, &loaded));
    // A character outside what the window loads is caught.
    EXPECT_EQ(font.Missing({"plain", "snow \u2744"}, &loaded), std::vector<std::string>{"snow \u2744"});
}
