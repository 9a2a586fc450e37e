/*
 * Builds the UI twice, from the shipped resources and from a deliberately broken Scene/ui.json,
 * and judges the result by the captured console and by using buttons, popups and sounds. A third
 * test needs no engine: it holds the audio manifest against the WAV files' own headers. Databases,
 * game data, the object pool and the console capture are reached through static calls, so each
 * building test sets them up before BuildUiContent and clears the pool at both ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Json.h"
#include "engine/Scenes.h"
#include "engine/UI.h"
#include "game/content/UiContent.h"
#include "game/content/UiLabels.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameData.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/tl/ObjectPool.h"
#include "game/ui/AudioController.h"
#include "game/ui/OptionSystem.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupSystem.h"
#include "tests/game/GameTestSupport.h"

namespace {

// Whatever is not Info counts as a problem, so a warning fails the shipped build just as an error
// does.
std::vector<engine::LogEntry> Problems() {
    std::vector<engine::LogEntry> out;
    for (auto& entry : engine::Console::Captured())
        if (entry.level != engine::LogLevel::Info) out.push_back(entry);
    return out;
}

std::string Describe(const std::vector<engine::LogEntry>& entries) {
    std::string out;
    for (const auto& e : entries) out += e.text + "\n";
    return out;
}

// A function that returns a value cannot use the ASSERT macros, so a missing or malformed file
// records a failure and yields an empty object. The caller then runs on until a check of its own
// stops it.
engine::Json Parse(const std::string& resource) {
    auto text = engine::ReadFile(gametest::ShippedResources() / resource);
    EXPECT_TRUE(text.has_value()) << resource;
    auto json = text ? engine::ParseJson(*text) : std::nullopt;
    EXPECT_TRUE(json.has_value()) << resource;
    return json ? *json : engine::Json::object();
}

// Walks from the last byte to the first, so the first ends up in the low bits: bytes 44 AC 00 00
// give 0xAC44, which is 44100. The cast keeps bytes from 0x80 up from being sign-extended. There
// is no bounds check, so the caller must know that at + size fits.
uint32_t LE(const std::string& bytes, size_t at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

}  // namespace

TEST(UiContent, TheShippedPresentationBuildsWithoutAContentError) {
    gametest::TestGame game;
    engine::Engine& e = game.Engine();
    Orvane::TL::ObjectPool::Clear();
    DatabaseCenter::Register(std::make_shared<ResourcesDatabase>());
    DatabaseCenter::Register(std::make_shared<StorageUpgradeDatabase>());
    GameData::Instance().LoadData();
    OptionSystem::Asset()->Initialize();
    e.GetScenes().Create("Main Camera").AddComponent<engine::Camera>();
    // Capture begins only now, so messages logged while the data was loading do not count against
    // the presentation.
    engine::Console::StartCapture();

    BuildUiContent(e.GetScenes().ActiveScene());
    engine::SceneObject& building = e.GetScenes().Create("Building");
    BuildShopLabel(building);
    BuildStorageLabel(building);
    BuildNPCMessage(building);
    // A few frames let the new components run, so that problems they log while running are caught
    // as well as those from building.
    e.RunFrames(3);
    EXPECT_TRUE(Problems().empty()) << Describe(Problems());

    PopupSystem& popups = PopupSystem::Instance();
    for (const char* id : {"options", "rv_not_ready"}) {
        ASSERT_NE(popups.Find(id), nullptr) << id;
        EXPECT_FALSE(popups.Find(id)->Owner().ActiveSelf()) << id;
    }
    AudioController& audio = AudioController::Instance();
    EXPECT_EQ(audio.AudioSources().size(), 12u);
    ASSERT_EQ(audio.audioClips.size(), static_cast<size_t>(AudioController::ClipCount));
    for (const auto& clip : audio.audioClips) EXPECT_GT(clip.length, 0) << clip.name;

    // The gear opens the options; its sound switch mutes the game.
    ASSERT_NE(engine::UI::FindButton("settings"), nullptr);
    ASSERT_TRUE(engine::UI::Click(*engine::UI::FindButton("settings")));
    e.AdvanceSeconds(0.5);
    for (const char* id : {"option_vibration", "privacy_policy", "terms_of_service", "options_close"})
        EXPECT_NE(engine::UI::FindButton(id), nullptr) << id;
    ASSERT_TRUE(engine::UI::Click(*engine::UI::FindButton("option_sfx")));
    EXPECT_EQ(audio.AudioSources()[0]->OutputGain(), 0);
    EXPECT_TRUE(Problems().empty()) << Describe(Problems());
    engine::Console::StopCapture();
    Orvane::TL::ObjectPool::Clear();
}

TEST(UiContent, BrokenSceneValuesAreReportedAndTheUiStillWorks) {
    gametest::TempFolder resources("popit-ui-resources");
    // Three faults at once: a string where a number belongs, an array where a section belongs, and
    // no audio part. The three log checks below match them in turn.
    resources.Put("Scene/ui.json", R"({"hud": {"resourcesAnimDuration": "fast"}, "popups": []})");
    gametest::TestGame game(resources.path);
    engine::Engine& e = game.Engine();
    Orvane::TL::ObjectPool::Clear();
    DatabaseCenter::Register(std::make_shared<ResourcesDatabase>(std::vector<SOResources>{}));
    GameData::Instance().LoadData();
    engine::Console::StartCapture();

    BuildUiContent(e.GetScenes().ActiveScene());
    e.RunFrames(2);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "Scene/ui/hud' have no number 'resourcesAnimDuration'"));
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "have no section 'popups'"));
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "Audio/clips"));
    // The popups section was unusable, yet this popup must still open.
    EXPECT_NE(PopupSystem::Instance().Open("rv_not_ready"), nullptr);
    AudioController::Instance().Play(SoundType::PopIt);  // silent, not broken
    engine::Console::StopCapture();
    Orvane::TL::ObjectPool::Clear();
}

// The clips are generated (tools/soundgen); the manifest the game registers must describe the files.
TEST(UiContent, EveryShippedClipIsAWavFileOfItsListedLength) {
    engine::Json manifest = Parse("Audio/clips.json");
    const int rate = manifest.value("sampleRate", 0);
    ASSERT_GT(rate, 0);
    std::set<std::string> listed;
    for (const engine::Json& clip : manifest["clips"]) {
        std::string name = clip["name"];
        listed.insert(name);
        auto bytes = engine::ReadFile(gametest::ShippedResources() / "Audio" / (name + ".wav"));
        ASSERT_TRUE(bytes.has_value()) << name;
        // The header fields below are read at fixed offsets up to byte 43, so a shorter file has
        // to stop the test here.
        ASSERT_GE(bytes->size(), 44u) << name;
        EXPECT_EQ(bytes->substr(0, 4), "RIFF") << name;
        EXPECT_EQ(bytes->substr(8, 8), "WAVEfmt ") << name;
        EXPECT_EQ(LE(*bytes, 20, 2), 1u) << name;  // PCM
        EXPECT_EQ(LE(*bytes, 22, 2), 1u) << name;  // mono
        EXPECT_EQ(LE(*bytes, 24, 4), static_cast<uint32_t>(rate)) << name;
        EXPECT_EQ(LE(*bytes, 34, 2), 16u) << name;
        // The header gives the data size in bytes and a 16-bit mono sample takes two, so 88200
        // bytes are 44100 samples.
        uint32_t samples = LE(*bytes, 40, 4) / 2;
        // The samples must run from byte 44 to the end of the file, so an extra chunk after them
        // fails too.
        EXPECT_EQ(bytes->size(), 44u + samples * 2u) << name;
        EXPECT_EQ(samples, clip["samples"].get<uint32_t>()) << name;
        EXPECT_NEAR(clip["length"].get<double>(), static_cast<double>(samples) / rate, 1e-6) << name;
    }
    engine::Json ui = Parse("Scene/ui.json");
    // Checked one way only: a clip the scene names must be in the manifest, while the manifest may
    // list clips the scene does not use.
    for (const engine::Json& name : ui["audio"]["clips"]) EXPECT_TRUE(listed.count(name.get<std::string>())) << name;
    EXPECT_EQ(ui["audio"]["clips"].size(), static_cast<size_t>(AudioController::ClipCount));
}
