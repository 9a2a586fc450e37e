// The SDK: start-up to the ads initialisation, one pacing decision, an analytics event through the
// journaled bridge, an impression tracked onto a full queue, loading that queue, and a 200-key
// remote-configuration reply.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/FileIO.h"
#include "engine/Json.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "framework/core/Core.h"
#include "framework/native/NativeServiceTypes.h"
#include "framework/privacy/PrivacyTypes.h"
#include "game/ads/ConditionedQVSDKInterstitial.h"
#include "platform/CurlTransport.h"
#include "platform/DeviceProfile.h"
#include "platform/HttpClient.h"
#include "platform/Journal.h"
#include "platform/NativeBridge.h"
#include "platform/SdkStandIns.h"
#include "platform/ThreadStarter.h"
#include "sdk/AdImpressionTracker.h"
#include "sdk/FirebaseRemoteConfig.h"
#include "sdk/QVSDK.h"

using Talvane::HyperCasual::AdImpressionTracker;
using Talvane::HyperCasual::FirebaseRemoteConfig;
using Talvane::HyperCasual::QVSDK;

namespace {

std::filesystem::path ShippedResources() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "resources"; }

// A scratch data folder for one benchmark, removed at the end.
struct Scratch {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("popit-bench-sdk-" + std::to_string(::getpid()));
    Scratch() { std::filesystem::create_directories(path); }
    ~Scratch() { std::filesystem::remove_all(path); }
};

std::unique_ptr<engine::Engine> NewEngine(const std::filesystem::path& data) {
    engine::EngineConfig config;
    config.dataDir = data;
    config.resourcesDir = ShippedResources();
    auto e = std::make_unique<engine::Engine>(config);
    platform::NativeBridge::Reset();
    platform::SdkStandIns::Install();
    return e;
}

// Stand-ins that answer at once.
void ImmediateProfile() {
    platform::DeviceProfile profile;
    profile.analytics.latencySeconds = 0;
    profile.attribution.latencySeconds = 0;
    profile.facebook.latencySeconds = 0;
    profile.push.latencySeconds = 0;
    profile.remoteConfig.fetches[0].latencySeconds = 0;
    platform::DeviceProfile::SetCurrent(profile);
}

// Every event is turned into its line, as the program's event stream does.
struct EventSink {
    engine::EventKey key = engine::EventLog::Emitted().Add(
        engine::Event<const engine::Json&>::Handler([](const engine::Json& e) { benchmark::DoNotOptimize(e.dump()); }));
    ~EventSink() { engine::EventLog::Emitted().Remove(key); }
};

}  // namespace

// Target: at most 2 ms from StartQVSDK to the ads initialisation, consent given earlier.
static void BM_StartQVSDKToInitAds(benchmark::State& state) {
    Scratch scratch;
    Strova::Privacy::RegisterPrivacyTypes();
    Strova::Native::RegisterNativeServiceTypes();
    ImmediateProfile();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(scratch.path);
        engine::WriteFileAtomically(scratch.path / "preferences.json",
                                    R"({"consent_status_PrivacyPolicy": 1, "consent_status_Analytics": 1})");
        QVSDK::Reset();
        auto e = NewEngine(scratch.path);
        Strova::Core::AutoStart();
        state.ResumeTiming();
        QVSDK::StartQVSDK();
        frames = 0;
        while (!QVSDK::InitializationComplete() && frames < 600) {
            e->Step();
            ++frames;
        }
        state.PauseTiming();
        if (!QVSDK::InitializationComplete()) state.SkipWithError("the ads start never came");
        e.reset();
        engine::StateSnapshot::Clear();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    QVSDK::Reset();
    platform::DeviceProfile::ResetCurrent();
}
BENCHMARK(BM_StartQVSDKToInitAds)->Unit(benchmark::kMicrosecond);

// Target: at most 1 µs for one pacing decision.
static void BM_PacingDecision(benchmark::State& state) {
    engine::Engine e;
    ConditionedQVSDKInterstitial::Reset();
    for (auto _ : state) benchmark::DoNotOptimize(ConditionedQVSDKInterstitial::CanShowInterstitial());
}
BENCHMARK(BM_PacingDecision);

// Target: at most 20 µs for "level_end" with its seven parameters, journal and event lines on.
static void BM_SendEventLevelEndJournaled(benchmark::State& state) {
    Scratch scratch;
    auto e = NewEngine(scratch.path);
    EventSink sink;
    const Talvane::HyperCasual::AnalyticsParameters parameters{
        {"result", std::string("win")},      {"attempt", std::string("0")},           {"level_id", std::string("12")},
        {"new_highscore", std::string("no")}, {"ads_watched_to_continue", std::string("0")},
        {"result_range", std::string("100")}, {"distance", int32_t{0}}};
    int64_t sent = 0;
    for (auto _ : state) {
        QVSDK::SendEvent("level_end", parameters);
        if (++sent % 1000 == 0) {
            state.PauseTiming();
            platform::Journal::Clear();  // the journal of a long run is not what is measured
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SendEventLevelEndJournaled)->Unit(benchmark::kMicrosecond);

namespace {
std::string FullQueue() {
    engine::Json list = engine::Json::array();
    for (int i = 0; i < 500; ++i)
        list.push_back({{"auction_id", "a" + std::to_string(i)}, {"ad_unit", "rewarded_video"}, {"revenue", 0.0123},
                        {"ad_mediation", "IronSource"}, {"app_id", "com.example.popitislands"},
                        {"appsflyer_id", "1767225600000-4711471147114711471"}, {"server_version", "v1"},
                        {"event_timestamp", "1767261600"}});
    return engine::DumpJson(list);
}

// A tracker over a stored full queue whose upload never answers (the exchange stays queued).
AdImpressionTracker& QueuedTracker(engine::Engine& e, const std::string& queue) {
    platform::DeviceProfile profile;
    profile.peers.impressionServer = "https://127.0.0.1:9";
    platform::DeviceProfile::SetCurrent(profile);
    platform::HttpClient::SetCurrent(std::make_shared<platform::HttpClient>(std::make_shared<platform::CurlTransport>(),
                                                                            std::make_shared<platform::QueuedThreadStarter>()));
    engine::Preferences::Current().SetString(AdImpressionTracker::ImpressionListKey, queue);
    auto& tracker = e.GetScenes().Create(AdImpressionTracker::ObjectName).AddComponent<AdImpressionTracker>();
    tracker.Initialize();
    return tracker;
}
}  // namespace

// Target: at most 2 ms to track one impression onto 500 queued ones: the list stored and the
// preferences written atomically.
static void BM_TrackImpressionWith500Queued(benchmark::State& state) {
    Scratch scratch;
    auto e = NewEngine(scratch.path);
    AdImpressionTracker& tracker = QueuedTracker(*e, FullQueue());
    const engine::Json impression{{"auction_id", "new"}, {"ad_unit", "rewarded_video"}, {"revenue", 0.0123}};
    for (auto _ : state) tracker.TrackImpression(impression, "IronSource", 0.0123);
    state.counters["queued"] = static_cast<double>(tracker.QueueLength());
    platform::DeviceProfile::ResetCurrent();
}
BENCHMARK(BM_TrackImpressionWith500Queued)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Target: at most 5 ms to load a stored queue of 500.
static void BM_LoadQueueOf500(benchmark::State& state) {
    Scratch scratch;
    const std::string queue = FullQueue();
    for (auto _ : state) {
        state.PauseTiming();
        auto e = NewEngine(scratch.path);
        engine::Preferences::Current().SetString(AdImpressionTracker::ImpressionListKey, queue);
        platform::HttpClient::SetCurrent(std::make_shared<platform::HttpClient>(
            std::make_shared<platform::CurlTransport>(), std::make_shared<platform::QueuedThreadStarter>()));
        auto& tracker = e->GetScenes().Create(AdImpressionTracker::ObjectName).AddComponent<AdImpressionTracker>();
        state.ResumeTiming();
        tracker.Initialize();
        benchmark::DoNotOptimize(tracker.QueueLength());
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadQueueOf500)->Unit(benchmark::kMicrosecond);

// Target: at most 1 ms for a remote-configuration JSON reply of 200 keys.
static void BM_RemoteJson200Keys(benchmark::State& state) {
    engine::Engine e;
    engine::Json values = engine::Json::object();
    for (int i = 0; i < 200; ++i) values["KEY_" + std::to_string(i)] = i % 3 == 0 ? engine::Json(i) : engine::Json("value " + std::to_string(i));
    const std::string reply = engine::DumpJson(values);
    auto& remote = e.GetScenes().Create(FirebaseRemoteConfig::ObjectName).AddComponent<FirebaseRemoteConfig>();
    for (auto _ : state) remote.InvokeMessage("ConfigJsonReceiver", reply);
    if (remote.Values().size() != 200) state.SkipWithError("the reply was not read");
    FirebaseRemoteConfig::Reset();
}
BENCHMARK(BM_RemoteJson200Keys)->Unit(benchmark::kMicrosecond);
