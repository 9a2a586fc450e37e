// One frame of world 1 at its fullest: every tile unlocked, every helper of every storage hired at
// its highest level and on its rounds, the HUD up, and the player walking back and forth over a
// panel. On the shipped world and the generated bigger ones (see BenchWorlds.h); sim_per_wall is
// game seconds per wall second at 60 frames a second. Then, on the shipped world, the same frame
// with the side features running: a portal, a pickup, a superpower and the tutorial's arrow; a
// giant-island stage; the bean and soap toys mid-game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>

#include "bench/BenchWorlds.h"
#include "bench/FullWorld.h"
#include "engine/Engine.h"
#include "engine/Joystick.h"
#include "engine/Preferences.h"
#include "engine/Rigidbody.h"
#include "engine/Scenes.h"
#include "game/content/WorldScene.h"
#include "game/data/DatabaseCenter.h"
#include "game/play/FidgetBean.h"
#include "game/play/FidgetSoap.h"
#include "game/play/FidgetSoapBlock.h"
#include "game/play/FidgetStorage.h"
#include "game/play/GiantPopItIsland.h"
#include "game/play/NPCInput.h"
#include "game/play/PlayerController.h"
#include "game/play/SimpleDimple.h"
#include "game/play/SimpleDimpleGenerator.h"
#include "game/play/SuperPowerController.h"
#include "game/ui/UIController.h"
#include "game/world/IslandTile.h"
#include "game/world/PortalGenerator.h"
#include "game/world/TutorialController.h"
#include "game/world/World.h"

namespace {

void FullWorldFrame(benchmark::State& state, const std::filesystem::path& resources) {
    engine::Engine e(bench::Config(resources));
    bench::FullProgress();
    e.GetScenes().Register("0826_internal", &BuildWorldScene);
    engine::Scene* scene = e.GetScenes().LoadNow("0826_internal");
    e.GetScenes().SetActiveScene(*scene);
    e.AdvanceSeconds(3);  // generated, buildings up, helpers placed and walking
    World* world = e.GetScenes().FindObjectOfType<World>();
    engine::Joystick* joystick = engine::Joystick::Active();
    if (!world || !world->IsGenerated || !joystick) {
        state.SkipWithError("world 1 did not start");
        return;
    }
    if (!e.GetScenes().FindObjectOfType<UIController>()) {
        state.SkipWithError("the HUD is missing");
        return;
    }
    int walking = 0;
    for (NPCInput* helper : e.GetScenes().FindObjectsOfType<NPCInput>()) walking += helper->HasTrip() ? 1 : 0;
    state.counters["helpers"] = walking;
    state.counters["objects"] = static_cast<double>(e.GetScenes().ObjectCount());
    state.counters["tiles"] = static_cast<double>(world->Tiles().size());

    // North over the start panel and back, turning every second.
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0) joystick->OverrideDirection({0, (frame / 60) % 2 ? -1.0f : 1.0f});
        e.Step();
    }
    state.counters["sim_per_wall"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60, benchmark::Counter::kIsRate);
    DatabaseCenter::Clear();
}

// The full world loaded, with one tile kept locked for the tutorial's last step when asked.
struct Loaded {
    engine::Engine engine{bench::Config()};
    World* world = nullptr;
    PlayerController* player = nullptr;
    engine::Joystick* joystick = nullptr;
    explicit Loaded(bool tutorial) {
        bench::FullProgress(tutorial ? std::initializer_list<int>{101018} : std::initializer_list<int>{});
        // The last step, its target still to buy: the arrow tracks the marker every frame.
        if (tutorial) engine.GetPreferences().SetInt(TutorialController::KEY_TUTORIAL_STEP, 6);
        engine.GetScenes().Register("0826_internal", &BuildWorldScene);
        engine::Scene* scene = engine.GetScenes().LoadNow("0826_internal");
        engine.GetScenes().SetActiveScene(*scene);
        engine.AdvanceSeconds(3);
        world = engine.GetScenes().FindObjectOfType<World>();
        for (PlayerController* p : engine.GetScenes().FindObjectsOfType<PlayerController>())
            if (p->IsPlayer()) player = p;
        joystick = engine::Joystick::Active();
    }
    ~Loaded() { DatabaseCenter::Clear(); }
    bool Ready() const { return world && world->IsGenerated && player && joystick; }
    template <class T> T* Find() { return engine.GetScenes().FindObjectOfType<T>(true); }
};

// The full world with a portal out beside the player, a pickup on the screen, a superpower
// running and the tutorial's arrow tracking its marker.
void BM_FullWorldFrameWithFeatures(benchmark::State& state) {
    Loaded game(true);
    auto* portals = game.Find<PortalGenerator>();
    auto* pickups = game.Find<SimpleDimpleGenerator>();
    auto* power = game.player ? game.player->GetComponent<SuperPowerController>() : nullptr;
    auto* tutorial = game.Find<TutorialController>();
    if (!game.Ready() || !portals || !pickups || !power || !tutorial || !tutorial->Owner().ActiveSelf()) {
        state.SkipWithError("the features did not start");
        return;
    }
    power->AddSuperPowerDuration(1000000);
    int frame = 0;
    for (auto _ : state) {
        // A portal lives 30 s and a pickup goes once off the screen: a new one when either is gone.
        if (frame % 60 == 0) {
            state.PauseTiming();
            if (!portals->CurrentPortal()) portals->GeneratePortal(*game.world->GetIslandTile(101022));
            const SimpleDimple* pickup = pickups->LastPickup();
            if (!pickup || !pickup->Owner().ActiveInHierarchy()) pickups->GenerateSimpleDimple(*game.world->GetIslandTile(101001));
            state.ResumeTiming();
        }
        if (frame++ % 60 == 0) game.joystick->OverrideDirection({0, (frame / 60) % 2 ? -1.0f : 1.0f});
        game.engine.Step();
    }
    state.counters["portal"] = portals->CurrentPortal() ? 1 : 0;
    state.counters["superpower"] = power->IsActive() ? 1 : 0;
}
BENCHMARK(BM_FullWorldFrameWithFeatures)->Unit(benchmark::kMicrosecond);

// A giant-island stage run again and again, the player pushing the wide roller up and down its
// 64 bubbles while the rest of the full world goes on.
void BM_GiantIslandStage(benchmark::State& state) {
    Loaded game(false);
    auto* island = game.Find<GiantPopItIsland>();
    auto* power = game.player ? game.player->GetComponent<SuperPowerController>() : nullptr;
    if (!game.Ready() || !island || !power) {
        state.SkipWithError("no giant island");
        return;
    }
    power->AddSuperPowerDuration(1000000);
    int frame = 0;
    for (auto _ : state) {
        if (island->GetStage() == GiantPopItIsland::Stage::Idle) {
            game.player->GetTransform().SetPosition(island->startingPoint->GetTransform().Position());
            island->StartGiantPopItStage();
        }
        if (frame++ % 90 == 0) game.joystick->OverrideDirection({(frame / 90) % 3 == 0 ? 0.5f : 0.0f, (frame / 90) % 2 ? -1.0f : 1.0f});
        game.engine.Step();
    }
}
BENCHMARK(BM_GiantIslandStage)->Unit(benchmark::kMicrosecond);

// The bean and the soap toys both in a game, the soap's loose pieces thrown up every second so
// they keep falling (all but one of its 24: the last would win the game).
void BM_BeanAndSoapMidGame(benchmark::State& state) {
    Loaded game(false);
    auto* bean = game.Find<FidgetBean>();
    auto* soap = game.Find<FidgetSoap>();
    if (!game.Ready() || !bean || !soap) {
        state.SkipWithError("no bean or soap toy");
        return;
    }
    bean->StartGame();
    soap->StartGame();
    game.engine.AdvanceSeconds(1);
    // Pieces that fall off the board are destroyed: kept by Ref.
    std::vector<engine::Ref<engine::Rigidbody>> loose;
    for (FidgetSoapBlock* slice : soap->Slices())
        for (const auto& piece : slice->Pieces())
            if (piece) loose.push_back(piece);
    if (!bean->IsActive() || !soap->IsActive() || loose.size() < 2) {
        state.SkipWithError("the toys did not start");
        return;
    }
    loose.pop_back();
    for (const auto& piece : loose) piece->isKinematic = false;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0)
            for (const auto& piece : loose)
                if (piece) piece->AddForce({0, 3, 0}, engine::ForceMode::VelocityChange);
        game.engine.Step();
    }
    state.counters["loose"] = static_cast<double>(std::count_if(loose.begin(), loose.end(), [](const auto& p) { return bool(p); }));
    state.counters["playing"] = bean->IsActive() && soap->IsActive() ? 2 : 0;
}
BENCHMARK(BM_BeanAndSoapMidGame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWorldBenchmarks(argc, argv,
                              {{"BM_FullWorldFrame", [](auto* b) { return b->Unit(benchmark::kMicrosecond)->UseRealTime(); }}},
                              {&FullWorldFrame});
}
