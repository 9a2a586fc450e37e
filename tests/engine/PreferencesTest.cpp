/*
 * Exercises a key-value store that keeps ints, floats and strings apart and saves them as one JSON
 * file. Tests set values, cause a save through Save, an app event or destruction, then read the
 * file or open a second store on it. Failure cases feed it damaged files, unsupported values and a
 * write that fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Json.h"
#include "engine/Preferences.h"
#include "tests/common/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// A missing file and unparsable text both give a null value, so comparing with an expected object
// fails in either case.
Json FileJson(const fs::path& file) {
    auto text = ReadFile(file);
    if (!text) return Json();
    return ParseJson(*text).value_or(Json());
}

EngineConfig WithData(const fs::path& dir) {
    EngineConfig config;
    config.dataDir = dir;
    return config;
}
}  // namespace

TEST(Preferences, SurviveARestartOnTheSameDataFolderWithTheirKinds) {
    TempDir dir;
    {
        // The inner scope ends this engine before the next one opens the same folder. No Save is
        // called here, so the values reach the disk through its shutdown.
        Engine e(WithData(dir.Path()));
        auto& prefs = Preferences::Current();
        prefs.SetInt("first_session", 1);
        prefs.SetInt("tuto_step", -3);
        prefs.SetFloat("volume", 0.35f);
        prefs.SetString("QVSDK_ad_source", "organic \"quoted\" é");
        prefs.SetString("MP_IMP_LIST", "");
        prefs.SetInt("gone", 5);
        prefs.DeleteKey("gone");
    }
    Engine e(WithData(dir.Path()));
    auto& prefs = e.GetPreferences();
    EXPECT_EQ(prefs.GetInt("first_session"), 1);
    EXPECT_EQ(prefs.GetInt("tuto_step"), -3);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.35f);
    EXPECT_EQ(prefs.GetString("QVSDK_ad_source"), "organic \"quoted\" é");
    EXPECT_TRUE(prefs.HasKey("MP_IMP_LIST"));
    EXPECT_FALSE(prefs.HasKey("gone"));
    // The int stays an int on disk, so it is not read back as a float after the restart.
    EXPECT_EQ(prefs.GetFloat("first_session", -1.0f), -1.0f);

    prefs.DeleteAll();
    // Saved by hand because the file is read while the engine is still running. An emptied store
    // is written as an empty object, not removed.
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(FileJson(dir.Path() / "preferences.json"), Json::object());
}

TEST(Preferences, ReadOnlyAsTheKindTheyWereSetWith) {
    Preferences prefs({});  // in memory
    prefs.SetInt("i", 7);
    prefs.SetFloat("f", 2.5f);
    prefs.SetString("s", "12");
    struct Case { const char* key; int asInt; float asFloat; std::string asString; };
    // The fallbacks -1 and dflt differ from the stored values, so a mismatch of kind is visible.
    // Even the text 12 is not converted to a number.
    const Case cases[] = {
        {"i", 7, -1.0f, "dflt"},
        {"f", -1, 2.5f, "dflt"},
        {"s", -1, -1.0f, "12"},
        {"missing", -1, -1.0f, "dflt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prefs.GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(prefs.GetFloat(c.key, -1.0f), c.asFloat) << c.key;
        EXPECT_EQ(prefs.GetString(c.key, "dflt"), c.asString) << c.key;
    }
    prefs.SetString("i", "now text");  // another kind replaces the value
    EXPECT_EQ(prefs.GetInt("i", -1), -1);
    EXPECT_EQ(prefs.GetString("i"), "now text");
}

TEST(Preferences, WrittenWhenTheAppPausesResumesOrQuits) {
    struct Case { const char* name; void (*send)(Engine&); };
    const Case cases[] = {
        {"pause", [](Engine& e) { e.SendAppPause(true); }},
        {"resume", [](Engine& e) { e.SendAppPause(false); }},
        {"quit", [](Engine& e) { e.SendQuit(); }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Engine e(WithData(dir.Path()));
        e.GetPreferences().SetInt("option_sfx", 0);
        e.Step();
        EXPECT_FALSE(fs::exists(dir.Path() / "preferences.json")) << c.name << ": nothing asked for a write yet";
        c.send(e);
        e.Step();
        // The check happens while the engine is alive, so a save made at its destruction could not
        // satisfy it.
        EXPECT_EQ(FileJson(dir.Path() / "preferences.json"), (Json{{"option_sfx", 0}})) << c.name;
    }
}

TEST(Preferences, UnusableFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Cut-off JSON, valid JSON that is not an object, an empty file, and bad JSON behind a
    // byte-order mark.
    const std::string cases[] = {"{\"first_session\":1", "[1,2]", "", "\"text\"", "\xEF\xBB\xBF{oops}"};
    for (const auto& content : cases) {
        TempDir dir;
        fs::path file = dir.Path() / "preferences.json";
        ASSERT_TRUE(WriteFileAtomically(file, content));
        Console::StartCapture();
        {
            Preferences prefs(file);
            EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "preferences.json.corrupt")) << content;
            EXPECT_FALSE(prefs.HasKey("first_session")) << content;
            EXPECT_EQ(ReadFile(dir.Path() / "preferences.json.corrupt"), content) << content;
            // Gives the store something to save when the scope ends, which must replace the bad
            // file but not the copy set aside.
            prefs.SetInt("first_session", 1);
        }
        Console::StopCapture();
        EXPECT_EQ(FileJson(file), (Json{{"first_session", 1}})) << content;
        EXPECT_EQ(ReadFile(dir.Path() / "preferences.json.corrupt"), content) << "a later save leaves the kept copy";
    }
}

TEST(Preferences, ValuesOfUnsupportedKindsAreSkippedWithAWarning) {
    TempDir dir;
    fs::path file = dir.Path() / "preferences.json";
    // The key big holds 99999999999, beyond the 32-bit int limit of 2147483647, so it is skipped
    // rather than cut down to some other number.
    ASSERT_TRUE(WriteFileAtomically(
        file, R"({"i":1,"f":1.5,"s":"x","b":true,"n":null,"o":{},"big":99999999999,"whole":2.0})"));
    Console::StartCapture();
    Preferences prefs(file);
    Console::StopCapture();
    EXPECT_EQ(prefs.GetInt("i"), 1);
    EXPECT_EQ(prefs.GetFloat("f"), 1.5f);
    EXPECT_EQ(prefs.GetString("s"), "x");
    EXPECT_EQ(prefs.GetFloat("whole"), 2.0f);  // written by SetFloat as 2.0: still a float
    for (const char* key : {"b", "n", "o", "big"}) {
        EXPECT_FALSE(prefs.HasKey(key)) << key;
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, std::string("key '") + key + "'")) << key;
    }
}

TEST(Preferences, AFailedWriteKeepsTheChangesForTheNextSave) {
    TempDir dir;
    fs::path file = dir.Path() / "preferences.json";
    Preferences prefs(file);
    prefs.SetInt("QVSDK_NO_ADS", 1);
    // From here atomic writes fail until the empty hook further down clears the fault; left in
    // place, it would also break the second save.
    SetAtomicWriteFault([](const fs::path&) { return false; });
    Console::StartCapture();
    EXPECT_FALSE(prefs.Save());
    Console::StopCapture();
    SetAtomicWriteFault({});
    EXPECT_FALSE(fs::exists(file));
    // Nothing is set again before this call, so success depends on the store still knowing that it
    // has unsaved changes.
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(FileJson(file), (Json{{"QVSDK_NO_ADS", 1}}));
}
