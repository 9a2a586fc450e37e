// Remote assets: a large download through the file download against plain libcurl to disk (same
// loopback server, same file, side by side), the up-to-date test of a cached temporary URL, the
// main thread's cost per frame while downloads run, the service start over a full cache, and
// image decoding against stb_image alone.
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

#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Texture2D.h"
#include "engine/WorkInFlight.h"
#include "framework/assets/AssetMetadata.h"
#include "framework/assets/AssetsService.h"
#include "framework/assets/AssetsUtility.h"
#include "framework/assets/Cache.h"
#include "framework/assets/web/FileDownloadRequest.h"
#include "framework/core/Application.h"
#include "framework/core/Core.h"
#include "framework/core/utility/ThreadUtility.h"
#include "platform/CurlTransport.h"
#include "platform/HttpClient.h"
#include "tests/platform/LoopbackServer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;
using Strova::Utility::TargetDirectory;

namespace {

// The same constant sizes the body of /big and the bytes both download benchmarks report, so their
// throughput figures stay comparable: 64 << 20 is 67,108,864 bytes per round.
constexpr size_t BigFile = 64u << 20;

// One loopback server for the whole run: /big is 64 MB from memory; /slow sends 4 KB every 5 ms.
class Server {
public:
    // Built on the first call and kept until the process ends. The benchmarks call it ahead of
    // their timed loops, so filling the 64 MB body and starting the server are not measured.
    static Server& Get() {
        static Server s;
        return s;
    }
    std::string Url(const std::string& path) const { return _site.Url(path); }

private:
    Server() : _big(BigFile, 'b') {
        // libcurl reads proxy settings from the environment. Without this exception a configured
        // proxy would be asked to carry the loopback requests and would distort or fail the
        // transfers.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        _site.server.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            // httplib calls the provider again with a growing offset until the declared size is
            // sent. Each call writes at most 1 MB straight from _big, so the whole body takes 64
            // calls and is never copied into a response string.
            res.set_content_provider(_big.size(), "application/octet-stream", [this](size_t offset, size_t length, httplib::DataSink& sink) {
                return sink.write(_big.data() + offset, std::min<size_t>(length, 1 << 20));
            });
        });
        _site.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // The declared size is 200 chunks of 4096 bytes, 819,200 in all, and the provider
            // writes exactly one chunk per call, so the total comes out even. With 5 ms of sleep
            // before each, one download lasts at least a second.
            res.set_content_provider(4096 * 200, "application/octet-stream", [](size_t, size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::string chunk(4096, 's');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        _site.Start();
    }
    // Declared before _site, so it is destroyed after it: the handlers read this string through
    // the captured pointer.
    std::string _big;
    LoopbackServer _site;
};

// The process id keeps two bench processes apart. Within one process every Scratch names the same
// folder, so only one may exist at a time; the destructor deletes whatever the benchmark left in
// it.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("popit-bench-assets-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() { fs::remove_all(dir); }
};

// Sets up what a download needs without starting the whole framework: an engine over the given
// data folder, the runtime values cached once that engine exists, and a process-wide HTTP client
// on real curl, threads and sleeps. The caller owns the engine and must keep the folder until the
// engine is gone.
std::unique_ptr<engine::Engine> EngineOver(const fs::path& data) {
    engine::EngineConfig config;
    config.dataDir = data;
    auto e = std::make_unique<engine::Engine>(config);
    Strova::Application::CacheRuntimeValues();
    platform::HttpClient::SetCurrent(std::make_shared<platform::HttpClient>(
        std::make_shared<platform::CurlTransport>(), std::make_shared<platform::SystemThreadStarter>(),
        std::make_shared<platform::SystemSleeper>()));
    return e;
}

// libcurl takes the return value as the number of bytes consumed. A short write, on a full disk
// for instance, returns less than was offered, which makes curl_easy_perform fail and so marks the
// run as an error.
size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

}  // namespace

// Target: at least 80 % of the plain transfer's throughput (compare the two means).
static void BM_DownloadThroughFileDownloadRequest64MB(benchmark::State& state) {
    Scratch scratch;
    // Declared after scratch and therefore destroyed first, so the engine is gone before its data
    // folder is deleted.
    auto e = EngineOver(scratch.dir);
    const std::string url = Server::Get().Url("/big");
    for (auto _ : state) {
        auto request = std::make_shared<Strova::Web::FileDownloadRequest>(url, "dl/big", TargetDirectory::PersistentDataPath);
        request->DispatchEventsInMainThread = true;
        // Every round downloads to the same dl/big, so from the second round on the target already
        // exists.
        request->OverwriteIfExists = true;
        request->StartDownload();
        while (!request->Completed()) {  // the main thread pumps as a frame would
            Strova::Utility::ThreadUtility::InvokeAwaitingCallbacks();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Background work may outlast Completed(). Waiting for it and pumping once more delivers
        // the remaining callbacks in this round instead of leaving them to the next.
        engine::WorkInFlight::WaitUntilIdle();
        Strova::Utility::ThreadUtility::InvokeAwaitingCallbacks();
        if (request->StatusCode() != 0) state.SkipWithError(request->Error().c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BigFile));
}
// The transfer runs off the main thread, which mostly sleeps, so throughput has to be computed
// from wall time and not from the main thread's CPU time. Five repetitions give the means to
// compare.
BENCHMARK(BM_DownloadThroughFileDownloadRequest64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

static void BM_DownloadPlainLibcurlToDisk64MB(benchmark::State& state) {
    Scratch scratch;
    const std::string url = Server::Get().Url("/big");
    const std::string path = (scratch.dir / "big").string();
    for (auto _ : state) {
        // File and curl handle are new in every round, so each one pays for opening, connecting
        // and closing, as a new request object does in the benchmark above.
        FILE* file = std::fopen(path.c_str(), "wb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        CURLcode rc = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        std::fclose(file);
        if (rc != CURLE_OK) state.SkipWithError(curl_easy_strerror(rc));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BigFile));
}
BENCHMARK(BM_DownloadPlainLibcurlToDisk64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// Target: at most 5 µs on a warm page cache.
static void BM_TemporaryResourceUpToDateTest(benchmark::State& state) {
    Scratch scratch;
    auto e = EngineOver(scratch.dir);
    Strova::Assets::AssetsService service;
    const std::string url = "https://cdn.example.com/ads/video1.mp4";
    // Both files share this base path and differ only in extension. Writing them directly sets up
    // a cached resource without any download.
    const std::string base = Strova::Assets::AssetsUtility::GetTemporaryCacheBasePathForUrl(url);
    engine::WriteFileAtomically(scratch.dir / (base + ".mp4"), "video");
    // The leading 1 matches the 1 passed to the test below; change them together.
    engine::WriteFileAtomically(scratch.dir / (base + ".meta"), Strova::Assets::AssetMetadata{1, "video/mp4", ".mp4"}.ToJson());
    for (auto _ : state) benchmark::DoNotOptimize(service.IsTemporaryResourceUpToDate(url, 1));
    if (!service.IsTemporaryResourceUpToDate(url, 1)) state.SkipWithError("not up to date");
}
BENCHMARK(BM_TemporaryResourceUpToDateTest)->Unit(benchmark::kMicrosecond);

// Target: at most 20 µs of main-thread time per frame while three downloads run. A bare engine,
// so the frame is the main-thread queue's pump of their events.
static void BM_MainThreadFrameWhileThreeDownloadsRun(benchmark::State& state) {
    Scratch scratch;
    auto e = EngineOver(scratch.dir);
    const std::string url = Server::Get().Url("/slow");
    std::vector<std::shared_ptr<Strova::Web::FileDownloadRequest>> running;
    // Drops finished downloads and tops the list up to three. It runs with the timer paused, so
    // starting a download never counts as frame time.
    auto refill = [&] {
        std::erase_if(running, [](const auto& r) { return r->Completed(); });
        while (running.size() < 3) {
            // The random suffix makes it unlikely that two running downloads write to the same
            // file.
            auto r = std::make_shared<Strova::Web::FileDownloadRequest>(
                url, "dl/slow" + std::to_string(std::rand()), TargetDirectory::PersistentDataPath);
            r->DispatchEventsInMainThread = true;
            // Gives the pump a real listener to call, so the frame includes delivering progress
            // and not just an empty queue.
            r->DownloadProgressChangedTo.Add(std::function<void(float)>([](float p) { benchmark::DoNotOptimize(p); }));
            r->StartDownload();
            running.push_back(r);
        }
    };
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        // Each download receives a chunk about every 5 ms, so three of them bring roughly one
        // chunk per 2 ms pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // events pile up as in a frame
        state.ResumeTiming();
        e->Step();
    }
    // The downloads still use the engine and the folder, so they are cancelled and waited for
    // before either is destroyed.
    for (auto& r : running) r->CancelDownload();
    engine::WorkInFlight::WaitUntilIdle();
}
// The count is fixed because only the few microseconds of Step() are timed. Left to itself the
// library would aim for about half a second of them: at 20 µs a frame that is 25,000 frames, each
// with an untimed 2 ms sleep.
BENCHMARK(BM_MainThreadFrameWhileThreeDownloadsRun)->Unit(benchmark::kMicrosecond)->Iterations(500);

// Target: at most 20 ms, the cache cleanup over 1,000 temporary files included.
static void BM_ServiceStartWith1000CachedTemporaryFiles(benchmark::State& state) {
    Scratch scratch;
    auto e = EngineOver(scratch.dir);
    // Each entry is a content file and its .meta under one base name, from Temp/ad0_1000 to
    // Temp/ad999_1999.
    for (int i = 0; i < 1000; ++i) {
        const std::string base = "Temp/ad" + std::to_string(i) + "_" + std::to_string(1000 + i);
        engine::WriteFileAtomically(scratch.dir / (base + ".png"), "png");
        engine::WriteFileAtomically(scratch.dir / (base + ".meta"), Strova::Assets::AssetMetadata{1, "image/png", ".png"}.ToJson());
    }
    for (auto _ : state) {
        Strova::Assets::AssetsService service;
        service.Initialize();
        benchmark::DoNotOptimize(service.IsInitialized());
        state.PauseTiming();
        service.Deinitialize();
        state.ResumeTiming();
    }
    // The folder is filled once and not between rounds, so a cleanup that deleted entries would
    // make later rounds cheaper. This check exposes that.
    if (Strova::Assets::Cache::GetFilesInDirectory("Temp").size() != 1000) state.SkipWithError("the cleanup removed files");
}
BENCHMARK(BM_ServiceStartWith1000CachedTemporaryFiles)->Unit(benchmark::kMillisecond);

namespace {
// Encoded once, on the first call, which both decoding benchmarks make before their loops; they
// therefore decode identical bytes.
const std::string& Png1024() {
    static const std::string png = [] {
        std::vector<unsigned char> pixels(1024 * 1024 * 4);
        // Takes bits 24 to 31 of the product, a fixed pattern that needs no random seed: index 0
        // gives 0, index 1 gives 158, index 2 gives 60.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
        std::string out;
        // The writer hands its encoded bytes to the lambda, which appends them to out. The last
        // argument is the row stride in bytes, 4096.
        stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                               &out, 1024, 1024, 4, pixels.data(), 1024 * 4);
        return out;
    }();
    return png;
}
}  // namespace

// Target: within 10 % of stb_image alone.
static void BM_Texture2DLoadImagePng1024(benchmark::State& state) {
    const std::string& png = Png1024();
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    for (auto _ : state) {
        // A new texture per round puts its allocation and release inside the timing, matching the
        // load and free of the stb_image benchmark.
        engine::Texture2D texture;
        if (!texture.LoadImage(bytes)) state.SkipWithError("no image");
        benchmark::DoNotOptimize(texture.Pixels().data());
    }
}
BENCHMARK(BM_Texture2DLoadImagePng1024)->Unit(benchmark::kMillisecond);

static void BM_StbImageAlonePng1024(benchmark::State& state) {
    const std::string& png = Png1024();
    for (auto _ : state) {
        int w, h, n;
        // The final 4 asks for RGBA output whatever the file holds; n receives the file's own
        // channel count.
        stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()), &w, &h, &n, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}
BENCHMARK(BM_StbImageAlonePng1024)->Unit(benchmark::kMillisecond);
