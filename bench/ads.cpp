// The ads: a show decision of each mechanism down to the simulated network's show, the rewarded
// readiness question, the SDK's share of a frame with a banner rotating and a video on the
// screen, and the full-world frame with the ads on. The SDK runs on its stand-ins with the
// IronSource provider of the shipped configuration, every load answered at once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/FullWorld.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Joystick.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "framework/core/Core.h"
#include "framework/native/NativeServiceTypes.h"
#include "framework/privacy/PrivacyTypes.h"
#include "game/content/WorldScene.h"
#include "game/data/DatabaseCenter.h"
#include "game/world/World.h"
#include "platform/AdNetwork.h"
#include "platform/DeviceProfile.h"
#include "platform/Journal.h"
#include "platform/NativeBridge.h"
#include "platform/SdkStandIns.h"
#include "sdk/BannerMechanism.h"
#include "sdk/QVSDK.h"

using Talvane::HyperCasual::BannerMechanism;
using Talvane::HyperCasual::QVSDK;

namespace {

struct Scratch {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("popit-bench-ads-" + std::to_string(::getpid()));
    Scratch() { std::filesystem::create_directories(path); }
    ~Scratch() { std::filesystem::remove_all(path); }
};

// Stand-ins and networks that answer at once; a person's viewer, so an ad stays until closed;
// offline, so the impression uploads fail at once instead of waiting on a server.
void ImmediateProfile(double refreshSeconds = 0) {
    platform::DeviceProfile profile;
    profile.online = false;
    profile.analytics.latencySeconds = 0;
    profile.attribution.latencySeconds = 0;
    profile.facebook.latencySeconds = 0;
    profile.push.latencySeconds = 0;
    profile.remoteConfig.fetches[0].latencySeconds = 0;
    if (refreshSeconds > 0) {
        profile.remoteConfig.fetches[0].values = {{"BannerRefreshTime", std::to_string(refreshSeconds)},
                                                  {"PlovBannerInterval", "2"}};
    }
    for (platform::AdFormatPeer* f : {&profile.ads.interstitial, &profile.ads.rewarded, &profile.ads.banner})
        f->loadLatencySeconds = 0;
    profile.ads.initLatencySeconds = 0;
    profile.ads.viewer = platform::AdViewer{platform::AdViewer::Kind::Person, 0};
    platform::DeviceProfile::SetCurrent(profile);
}

// The SDK started with consent given, through to its provider and its first loads.
struct Sdk {
    Scratch scratch;
    std::unique_ptr<engine::Engine> engine;
    explicit Sdk(engine::EngineConfig config = {}) {
        Strova::Privacy::RegisterPrivacyTypes();
        Strova::Native::RegisterNativeServiceTypes();
        engine::WriteFileAtomically(scratch.path / "preferences.json",
                                    R"({"consent_status_PrivacyPolicy": 1, "consent_status_Analytics": 1})");
        QVSDK::Reset();
        config.dataDir = scratch.path;
        if (config.resourcesDir.empty()) config.resourcesDir = bench::ShippedResources();
        engine = std::make_unique<engine::Engine>(config);
        platform::NativeBridge::Reset();
        platform::SdkStandIns::Install();
        Strova::Core::AutoStart();
        QVSDK::StartQVSDK();
        for (int i = 0; i < 600 && !(QVSDK::InitializationComplete() && Loaded()); ++i) engine->Step();
    }
    ~Sdk() {
        engine.reset();
        engine::StateSnapshot::Clear();
        QVSDK::Reset();
    }
    static bool Loaded() {
        auto n = platform::AdNetwork::Current();
        return n && n->IsLoaded("IronSourceSdk", platform::AdFormat::Interstitial) &&
               n->IsLoaded("IronSourceSdk", platform::AdFormat::Rewarded);
    }
    // Closes what is on the screen and steps until the formats are loaded again.
    void Reset() {
        auto n = platform::AdNetwork::Current();
        n->Close();
        for (int i = 0; i < 600 && (n->Screen() || !Loaded()); ++i) {
            engine->Step();
            n->Close();
        }
        if (platform::Journal::Entries().size() > 10000) platform::Journal::Clear();
    }
};

}  // namespace

// Target: at most 20 µs from the facade's show request to the network's show.
static void BM_ShowDecision(benchmark::State& state) {
    ImmediateProfile();
    Sdk sdk;
    if (!Sdk::Loaded()) {
        state.SkipWithError("the ads did not start");
        return;
    }
    const int format = static_cast<int>(state.range(0));
    // Timed by hand: the close and reload between shows take frames and are not what is measured.
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (format == 0) QVSDK::ShowInterstitial("exit_shop");
        else if (format == 1) QVSDK::ShowRewarded("upgrade");
        else BannerMechanism::Instance()->ShowBanner();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (format == 2) BannerMechanism::Instance()->HideBanner(true);
        else sdk.Reset();
    }
    if (format != 2 && !platform::AdNetwork::Current()->Screen() && state.iterations() == 0) state.SkipWithError("no show");
    platform::DeviceProfile::ResetCurrent();
}
// Each show is followed by an untimed close and reload of a few frames, so the count is fixed.
BENCHMARK(BM_ShowDecision)->ArgName("interstitial0_rewarded1_banner2")->DenseRange(0, 2)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Target: at most 1 µs for the rewarded readiness question (two journaled network questions).
static void BM_IsRewardedReady(benchmark::State& state) {
    ImmediateProfile();
    Sdk sdk;
    int64_t asked = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QVSDK::IsRewardedReady("upgrade"));
        if (++asked % 4096 == 0) {
            state.PauseTiming();
            platform::Journal::Clear();  // the journal of a long run is not what is measured
            state.ResumeTiming();
        }
    }
    platform::DeviceProfile::ResetCurrent();
}
BENCHMARK(BM_IsRewardedReady);

// Target: at most 5 µs of the SDK's per frame with a banner rotating every second (house turns
// without a house source: the provider's banner hidden and shown again) and a video on the
// screen: the frame of the SDK alone against the frame of an engine without it.
static void BM_SdkFrame(benchmark::State& state) {
    const bool ads = state.range(0) == 1;
    ImmediateProfile(1);
    std::unique_ptr<Sdk> sdk;
    std::unique_ptr<engine::Engine> bare;
    if (ads) {
        sdk = std::make_unique<Sdk>();
        QVSDK::ShowBanner();
        QVSDK::ShowRewarded("upgrade");
        if (!platform::AdNetwork::Current()->Screen()) {
            state.SkipWithError("no video on the screen");
            return;
        }
    } else {
        bare = std::make_unique<engine::Engine>();
    }
    engine::Engine& e = ads ? *sdk->engine : *bare;
    int64_t frames = 0;
    for (auto _ : state) {
        e.Step();
        if (++frames % 4096 == 0) {
            state.PauseTiming();
            platform::Journal::Clear();
            state.ResumeTiming();
        }
    }
    if (ads && !platform::AdNetwork::Current()->Screen()) state.SkipWithError("the video left the screen");
    platform::DeviceProfile::ResetCurrent();
}
BENCHMARK(BM_SdkFrame)->ArgName("ads")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Target: the full-world frame stays at most 167 µs with the ads on (a banner up, a video on
// the screen); its twin in bench_game_frame runs without the SDK.
static void BM_FullWorldFrameWithAds(benchmark::State& state) {
    ImmediateProfile();
    Sdk sdk(bench::Config());
    bench::FullProgress();
    engine::Engine& e = *sdk.engine;
    e.GetScenes().Register("0826_internal", &BuildWorldScene);
    engine::Scene* scene = e.GetScenes().LoadNow("0826_internal");
    e.GetScenes().SetActiveScene(*scene);
    e.AdvanceSeconds(3);
    engine::Joystick* joystick = engine::Joystick::Active();
    World* world = e.GetScenes().FindObjectOfType<World>();
    QVSDK::ShowBanner();
    QVSDK::ShowRewarded("upgrade");
    if (!world || !world->IsGenerated || !joystick || !platform::AdNetwork::Current()->Screen()) {
        state.SkipWithError("world 1 with its ads did not start");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0) joystick->OverrideDirection({0, (frame / 60) % 2 ? -1.0f : 1.0f});
        e.Step();
        if (frame % 4096 == 0) {
            state.PauseTiming();
            platform::Journal::Clear();
            state.ResumeTiming();
        }
    }
    DatabaseCenter::Clear();
    platform::DeviceProfile::ResetCurrent();
}
BENCHMARK(BM_FullWorldFrameWithAds)->Unit(benchmark::kMicrosecond);
