// House ads: the next ad after an impression from a queue of 1,000 (all ready, and only the last
// ready), a delivery of 1,000 entries over 10 placements with its prewarm queued, the prewarm of
// 20 creatives from a loopback server through the assets service against plain libcurl fetching
// them to disk three at a time (side by side, several rounds), and the full-world frame with a
// house interstitial on screen.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/FullWorld.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Scenes.h"
#include "framework/core/Application.h"
#include "framework/core/Core.h"
#include "framework/crosspromo/AdQueue.h"
#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/Interstitial.h"
#include "framework/crosspromo/InterstitialController.h"
#include "game/content/WorldScene.h"
#include "game/world/World.h"
#include "platform/CurlTransport.h"
#include "platform/DeviceProfile.h"
#include "platform/HttpClient.h"
#include "platform/NativeBridge.h"
#include "platform/SdkStandIns.h"
#include "platform/WebViews.h"
#include "tests/platform/LoopbackServer.h"

namespace fs = std::filesystem;
using namespace Strova::CrossPromo;

namespace {

// Shared by the service benchmark and the plain one, so both move the same load: 20 files of
// 262,144 bytes, 5 MB per round.
constexpr int Creatives = 20;
constexpr size_t CreativeBytes = 256 << 10;

// One loopback server: /c/N.png are the creatives, /w.json the waterfalls, /p.html a page.
class Server {
public:
    // The benchmarks call this once before their loops, so that building and starting the server
    // stays out of the timing.
    static Server& Get() {
        static Server s;
        return s;
    }
    std::string Url(const std::string& path) const { return _site.Url(path); }

private:
    Server() : _creative(CreativeBytes, 'c') {
        // Keeps loopback requests away from any proxy set in the environment, which libcurl would
        // otherwise use.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        // Puts the eight-byte PNG signature over the first eight filler bytes, so the length stays
        // at CreativeBytes. Only the signature is real: the body can be transferred and stored,
        // but not decoded as an image.
        _creative.replace(0, 8, "\x89PNG\r\n\x1a\n");
        // Any number matches and gets the same bytes. The numbers exist to make the URLs differ,
        // so that each creative is a download of its own.
        _site.server.Get(R"(/c/(\d+)\.png)", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(_creative, "image/png");
        });
        _site.server.Get("/p.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>Bench</title></head></html>", "text/html");
        });
        _site.server.Get("/t", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        // Built per request because the URLs in it come from the running server. It offers one
        // interstitial for the "default" placement, with page, creative and both tracking
        // addresses on this same server, so showing the ad needs no outside host.
        _site.server.Get("/w.json", [this](const httplib::Request&, httplib::Response& res) {
            engine::Json entry = {{"internalId", "com.example.bench"}, {"targetPlacement", "default"},
                                  {"hostAssetUrl", Url("/p.html")}, {"contentAssetsUrl", {{"video", Url("/c/0.png")}}},
                                  {"impressionUrl", Url("/t")}, {"clickUrl", Url("/t")}};
            res.set_content(engine::Json{{"Interstitial", {entry}}}.dump(), "application/json");
        });
        _site.Start();
    }
    // Must stay above _site: members are destroyed in reverse order, and the creative handler
    // reads this string.
    std::string _creative;
    LoopbackServer _site;
};

// One folder per process, shared by name between the benchmarks that run one after another, and
// deleted with everything in it at the end of each.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("popit-bench-crosspromo-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() { fs::remove_all(dir); }
};

// Makes an ad whose remote addresses are unique to i. With ready set it also carries local
// addresses, as if its downloads had finished; these are plain text, and no file is created for
// them.
std::shared_ptr<AdData> Ad(int i, bool ready) {
    auto ad = std::make_shared<AdData>();
    ad->internalIdentifier = "com.example.app" + std::to_string(i);
    ad->remoteHostAssetUrl = "https://cdn.example.com/" + std::to_string(i) + ".html";
    ad->remoteContentAssetUrl = "https://cdn.example.com/" + std::to_string(i) + ".png";
    if (ready) {
        ad->localHostAssetUrl = "/data/Temp/" + std::to_string(i) + ".html";
        ad->localContentAssetUrl = "/data/Temp/" + std::to_string(i) + ".png";
    }
    return ad;
}

// The queue's own cost: no filter (the device's filter asks the package manager per ad).
void NextAfterImpression(benchmark::State& state, bool onlyLastReady) {
    AdQueue queue("default", nullptr, {});
    // With onlyLastReady false every ad is ready; with it true the condition holds for i == 999
    // alone, leaving 999 unready ads in the queue.
    for (int i = 0; i < 1000; ++i) queue.Add(Ad(i, !onlyLastReady || i == 999));
    // Asked once before the loop, so the first timed Advance() already follows a served ad, as it
    // would after an impression.
    benchmark::DoNotOptimize(queue.GetNextReadyQueueElement(true, true));
    for (auto _ : state) {
        queue.Advance();
        benchmark::DoNotOptimize(queue.GetNextReadyQueueElement(true, true));
    }
}

// The smallest concrete controller: it inherits the constructors and names its ad unit, so the
// benchmark measures the base class's own handling of a delivery.
class Controller : public AdUnitControllerBase {
public:
    using AdUnitControllerBase::AdUnitControllerBase;
    AdUnit SupportedAdUnit() const override { return AdUnit::Interstitial; }
};

}  // namespace

// Budget: 5 µs (the worst case is only the last ad ready).
static void BM_NextHouseAdAfterImpressionAllReady(benchmark::State& state) { NextAfterImpression(state, false); }
BENCHMARK(BM_NextHouseAdAfterImpressionAllReady)->Unit(benchmark::kMicrosecond);
static void BM_NextHouseAdAfterImpressionOnlyLastReady(benchmark::State& state) { NextAfterImpression(state, true); }
BENCHMARK(BM_NextHouseAdAfterImpressionOnlyLastReady)->Unit(benchmark::kMicrosecond);

// Budget: 2 ms. A fresh manager and controller per run; nothing is downloaded (no assets
// service), so the prewarm fills the three download slots and queues the rest.
static void BM_SetWaterfallsData1000Entries10Placements(benchmark::State& state) {
    // Built once outside the loop and handed over unchanged in every round. i % 10 spreads the
    // entries evenly, 100 to a placement; entry 123, for example, goes to placement3.
    std::vector<WaterfallEntry> entries;
    for (int i = 0; i < 1000; ++i) {
        WaterfallEntry e;
        e.internalId = "com.example.app" + std::to_string(i);
        e.targetPlacement = "placement" + std::to_string(i % 10);
        e.hostAssetUrl = "https://cdn.example.com/" + std::to_string(i) + ".html";
        e.contentAssetsUrl["video"] = "https://cdn.example.com/" + std::to_string(i) + ".png";
        e.impressionUrl = "https://track.example.com/i/" + std::to_string(i);
        e.clickUrl = "https://track.example.com/c/" + std::to_string(i);
        entries.push_back(std::move(e));
    }
    engine::Engine e{engine::EngineConfig{}};
    for (auto _ : state) {
        state.PauseTiming();
        // The provider returns null, which is how the manager is left without an assets service.
        // Manager and controller are replaced each round with the timer paused, so every delivery
        // meets an empty controller instead of the previous round's entries.
        auto manager = std::make_shared<AssetsDownloadManager>([] { return nullptr; });
        auto controller = std::make_unique<Controller>(manager, nullptr);
        state.ResumeTiming();
        controller->SetWaterfallsData(entries);
        benchmark::DoNotOptimize(controller->IsAvailable());
    }
}
BENCHMARK(BM_SetWaterfallsData1000Entries10Placements)->Unit(benchmark::kMillisecond);

// Within 2x of the plain transfer below (compare the means). A fresh data folder each round.
static void BM_PrewarmTwentyCreativesThroughTheAssetsService(benchmark::State& state) {
    Scratch scratch;
    Server::Get();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder per round keeps files cached by one round from satisfying the next, which
        // would turn the download into a cache hit.
        const fs::path data = scratch.dir / ("round" + std::to_string(round++));
        fs::create_directories(data / "resources" / "Core");
        // Has to be on disk before the framework starts. It names the assets service to use and
        // leaves the list of core resources empty, so the creatives are the only downloads this
        // setup asks for.
        engine::WriteFileAtomically(data / "resources" / "Core" / "config.json",
                                    R"({"servicesFacade": {"servicesConfig": {"assetsServiceType": "Strova.Assets.AssetsService"}},)"
                                    R"("CoreAssets": {"timeout": 30000, "resources": []}})");
        engine::EngineConfig config;
        config.dataDir = data / "data";
        config.resourcesDir = data / "resources";
        auto e = std::make_unique<engine::Engine>(config);
        Strova::Application::CacheRuntimeValues();
        // Replaces the process-wide client with one on real curl and real threads, and does so
        // before AutoStart() brings up the services.
        platform::HttpClient::SetCurrent(std::make_shared<platform::HttpClient>(
            std::make_shared<platform::CurlTransport>(), std::make_shared<platform::SystemThreadStarter>()));
        Strova::Core::AutoStart();
        auto manager = std::make_shared<AssetsDownloadManager>();
        std::vector<std::shared_ptr<AdData>> ads;
        state.ResumeTiming();
        for (int i = 0; i < Creatives; ++i) {
            // A fresh ad starts with an empty local address. The download fills it in, and that is
            // the only sign of arrival the benchmark looks at.
            ads.push_back(std::make_shared<AdData>());
            ads.back()->remoteContentAssetUrl = Server::Get().Url("/c/" + std::to_string(i) + ".png");
            manager->QueueAssetDownload(ads.back()->remoteContentAssetUrl, true, ads.back(), 2);
        }
        // True once every ad has a local address. The stepping loop below also stops when no
        // download is active, so a failed creative ends the round and is reported instead of
        // leaving the loop spinning forever.
        auto done = [&] {
            for (const auto& ad : ads)
                if (ad->localContentAssetUrl.empty()) return false;
            return true;
        };
        while (!done() && manager->ActiveDownloads() > 0) e->Step();
        state.PauseTiming();
        if (!done()) state.SkipWithError("a creative did not arrive");
        // Teardown goes from the top down with the timer paused: the framework first, then the
        // manager, and the engine they ran on last.
        Strova::Core::ShutDown(true);
        manager.reset();
        e.reset();
        state.ResumeTiming();
    }
}
// The main thread only steps while other threads transfer, so wall time is what can be compared
// with the plain versions.
BENCHMARK(BM_PrewarmTwentyCreativesThroughTheAssetsService)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// Three workers; reuse: each keeps one handle (and its connection) for all its files, as plain
// libcurl would; without it every file gets a new handle and connection, as the assets service's
// downloads do.
static void PlainLibcurlThreeAtATime(benchmark::State& state, bool reuse) {
    Scratch scratch;
    Server::Get();
    for (auto _ : state) {
        // The shared counter hands out the work: next++ gives each index to exactly one worker. A
        // worker stops at its first index of 20 or more, so the three draw 20, 21 and 22 at the
        // end and the counter finishes at 23.
        std::atomic<int> next{0};
        // Atomic because any worker may set it. It is read after the joins, which leaves the
        // report to the benchmark's own thread.
        std::atomic<bool> failed{false};
        std::vector<std::thread> workers;
        for (int w = 0; w < 3; ++w)
            workers.emplace_back([&] {
                // Handles are created and released in pairs on either path: three per round with
                // reuse, twenty without. Cleaning up a handle closes its connection, and that is
                // the difference the two plain benchmarks show.
                CURL* curl = reuse ? curl_easy_init() : nullptr;
                for (int i = next++; i < Creatives; i = next++) {
                    if (!reuse) curl = curl_easy_init();
                    const std::string url = Server::Get().Url("/c/" + std::to_string(i) + ".png");
                    // The index is part of the name, so no two workers write to the same file, and
                    // "wb" empties the one left by the round before.
                    FILE* file = std::fopen((scratch.dir / (std::to_string(i) + ".png")).c_str(), "wb");
                    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
                    // The plus sign converts the lambda to a plain function pointer.
                    // curl_easy_setopt takes variable arguments and cannot accept a lambda object.
                    // The result is the number of bytes written, which curl compares with what it
                    // offered.
                    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* f) {
                        return std::fwrite(d, s, n, static_cast<FILE*>(f)) * s;
                    });
                    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
                    if (curl_easy_perform(curl) != CURLE_OK) failed = true;
                    std::fclose(file);
                    if (!reuse) curl_easy_cleanup(curl);
                }
                if (reuse) curl_easy_cleanup(curl);
            });
        // The workers hold references to next, failed and the other locals, so they must all end
        // before the round does. Starting and joining them is part of the measured time.
        for (auto& w : workers) w.join();
        if (failed) state.SkipWithError("a transfer failed");
    }
}
static void BM_PrewarmTwentyCreativesPlainLibcurlThreeAtATime(benchmark::State& state) { PlainLibcurlThreeAtATime(state, true); }
BENCHMARK(BM_PrewarmTwentyCreativesPlainLibcurlThreeAtATime)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
static void BM_PrewarmTwentyCreativesPlainLibcurlNewConnectionEach(benchmark::State& state) {
    PlainLibcurlThreeAtATime(state, false);
}
BENCHMARK(BM_PrewarmTwentyCreativesPlainLibcurlNewConnectionEach)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// Budget: 167 µs. The full world, the framework with its house-ad service, and a house
// interstitial on screen that nobody closes.
static void BM_FullWorldFrameWithAHouseInterstitialUp(benchmark::State& state) {
    Scratch scratch;
    platform::DeviceProfile profile;
    profile.peers.waterfalls = Server::Get().Url("/w.json");
    profile.ads.viewer = platform::AdViewer{platform::AdViewer::Kind::Person, 0};
    // Made current before the engine and the framework start, so that the waterfall address and
    // the viewer are in place when the house-ad service comes up.
    platform::DeviceProfile::SetCurrent(profile);
    engine::EngineConfig config = bench::Config();
    config.dataDir = scratch.dir / "data";
    engine::Engine e(config);
    Strova::Application::CacheRuntimeValues();
    platform::SdkStandIns::Install();
    RegisterCrossPromoTypes();
    Strova::Core::AutoStart();
    // The progress is filled in before the scene is loaded; keep that order so the frames are
    // measured over the full world.
    bench::FullProgress();
    e.GetScenes().Register("0826_internal", &BuildWorldScene);
    e.GetScenes().SetActiveScene(*e.GetScenes().LoadNow("0826_internal"));
    auto service = Strova::Core::GetService<CrossPromoService>();
    // Steps up to 600 frames while the waterfall and the ad's assets arrive from the loopback
    // server. A missing service ends the wait at once, and the null checks below carry that case
    // on to the full-screen test.
    for (int i = 0; i < 600 && service && !service->IsAdAvailable(AdUnit::Interstitial); ++i) e.Step();
    auto ad = service ? service->GetAd<Interstitial>() : nullptr;
    if (ad) ad->Show();
    // Gives the interstitial one simulated second to come up, so its opening is not part of the
    // timed frames.
    e.AdvanceSeconds(1);
    // The one test for every way the setup can go wrong: no service, no ad in time, or an ad that
    // did not open. Without it the benchmark would quietly time a plain world frame.
    if (!platform::WebViews::FullScreen()) {
        state.SkipWithError("no house interstitial came up");
        Strova::Core::ShutDown(true);
        return;
    }
    for (auto _ : state) e.Step();
    // Checked again after the loop: a 0 in the report means the interstitial went away during the
    // run and some frames were measured without it.
    state.counters["house_ad_up"] = platform::WebViews::FullScreen() ? 1 : 0;
    // Shut down while the engine is still alive. The database registry and the device profile are
    // process-wide, so they are put back for the benchmarks that run later in the same process.
    Strova::Core::ShutDown(true);
    DatabaseCenter::Clear();
    platform::DeviceProfile::ResetCurrent();
}
BENCHMARK(BM_FullWorldFrameWithAHouseInterstitialUp)->Unit(benchmark::kMicrosecond);
