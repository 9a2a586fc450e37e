#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/DateTime.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/StateSnapshot.h"
#include "engine/WallClock.h"
#include "game/ads/ConditionedQVSDKInterstitial.h"
#include "game/boot/GameContext.h"
#include "game/data/DatabaseCenter.h"
#include "game/tl/EventBroadcaster.h"
#include "game/tl/ObjectPoolNonMB.h"
#include "sdk/QVSDK.h"
#include "tests/common/TempDir.h"

namespace gametest {

namespace fs = std::filesystem;

// A scratch folder removed with the object, with shorthands for the files in it.
struct TempFolder : TempDir {
    const fs::path& path = Path();
    explicit TempFolder(const std::string& name = "popit-test") : TempDir(name) {}
    void Put(const std::string& relative, const std::string& content) const {
        engine::WriteFileAtomically(path / relative, content);
    }
    std::optional<std::string> Read(const std::string& relative) const { return engine::ReadFile(path / relative); }
    bool Has(const std::string& relative) const {
        engine::WaitForFileWrites();
        return fs::exists(path / relative);
    }
};

inline fs::path ShippedResources() { return fs::path(POPIT_SOURCE_DIR) / "resources"; }

// The game keeps tables, handlers, pools and flags per process; each test starts from none.
inline void ResetGameStatics() {
    DatabaseCenter::Clear();
    Orvane::TL::EventBroadcaster::Clear();
    Orvane::TL::ObjectPoolNonMB::Clear();
    GameContext::Reset();
    engine::StateSnapshot::Clear();
    Talvane::HyperCasual::QVSDK::Reset();
    ConditionedQVSDKInterstitial::Reset();
}

inline engine::DateTime At(const char* iso) { return *engine::ParseIso8601(iso); }

// An engine over a data folder of its own, reading the given app data, with a wall clock that
// starts at `now` and advances with the engine's real time. Restart ends the engine and starts
// another on the same data folder, as a relaunch of the app would.
class TestGame {
public:
    explicit TestGame(fs::path resources = ShippedResources(), const char* now = "2026-01-01T10:00:00.0000000+01:00")
        : _resources(std::move(resources)) {
        Start(At(now));
    }
    ~TestGame() {
        _engine.reset();
        ResetGameStatics();
    }

    void Restart(const char* now) {
        _engine.reset();
        Start(At(now));
    }

    engine::Engine& Engine() { return *_engine; }
    const TempFolder& Data() const { return _data; }

private:
    void Start(engine::DateTime now) {
        ResetGameStatics();
        engine::EngineConfig config;
        config.dataDir = _data.path;
        config.resourcesDir = _resources;
        _engine = std::make_unique<engine::Engine>(config);
        engine::Engine* e = _engine.get();
        _engine->SetWallClock(
            std::make_unique<engine::SimulatedWallClock>(now, [e] { return e->GetClock().UnscaledMicros(); }));
    }

    TempFolder _data{"popit-data"};
    fs::path _resources;
    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace gametest
