/*
 * Runs file downloads through libcurl against an HTTP server inside the test process, a child
 * openssl server and a port that refuses connections. The fixture registers one route per server
 * behaviour, starts the server and the engine, then installs an HttpClient with a real transport,
 * thread starter and sleeper. Fetch carries one download to its end, and the tests judge the
 * status code and what is left on disk. Two tests fork: one to get an HTTPS server, one to run a
 * second copy of the test binary and kill it while its download is stalled.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "AssetsTestSupport.h"
#include "engine/WorkInFlight.h"
#include "framework/assets/AssetFileDownloadRequest.h"
#include "framework/assets/Cache.h"
#include "framework/assets/web/FileDownloadRequest.h"
#include "platform/CurlTransport.h"
#include "tests/platform/LoopbackServer.h"

using namespace assetstest;
using Strova::Utility::TargetDirectory;
using Strova::Web::FileDownloadRequest;

namespace {
// Real HTTP on 127.0.0.1: libcurl, system threads and real half-second watchdog waits.
class LoopbackDownload : public ::testing::Test {
protected:
    void SetUp() override {
        // libcurl takes proxy settings from the environment, so without this a machine with a
        // proxy would send the loopback requests there. The 1 overwrites a value that is already
        // set.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        http.server.Get("/card.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'c'), "image/png");
        });
        http.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/card.png", 302); });
        http.server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop", 302); });
        http.server.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("busy", "text/plain");
        });
        // 1 KB, then nothing until the test ends.
        http.server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // The announced length is 1 MiB (1 << 20), so the 1024 bytes that arrive can never
            // pass for a complete body.
            res.set_content_provider(1 << 20, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
                // The first call has offset 0, writes 1024 bytes and returns true. The next has
                // offset 1024, waits here, and then returns false, which breaks the response off
                // instead of completing it.
                if (offset > 0) http.Hold();
                std::string chunk(1024, 's');
                return sink.write(chunk.data(), chunk.size()) && offset == 0;
            });
        });
        // 6 chunks, 300 ms apart: slower than the whole time-out, never silent for long.
        http.server.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            // Six calls at 300 ms take about 1.8 s against Fetch's default of 1000 ms, yet no
            // single gap comes near that limit.
            res.set_content_provider(6 * 100, "application/octet-stream", [](size_t, size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                std::string chunk(100, 't');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        http.server.Get("/late", [](const httplib::Request&, httplib::Response& res) {
            // Nothing is sent for 700 ms, not even a status line: longer than one half-second
            // watchdog wait, shorter than the 1000 ms time-out.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            res.set_content("late", "text/plain");
        });
        http.Start();
        ASSERT_TRUE(http.Started());
        f.StartEngine();
        platform::HttpClient::SetCurrent(std::make_shared<platform::HttpClient>(
            std::make_shared<platform::CurlTransport>(), std::make_shared<platform::SystemThreadStarter>(),
            std::make_shared<platform::SystemSleeper>()));
    }

    // Starts one download and blocks until no work is in flight, so callers can read the result
    // without further waiting. Each call writes to the same dl/file, so a test that checks for
    // that file must remove an earlier copy first. The .part file must be gone whatever the
    // outcome.
    std::shared_ptr<FileDownloadRequest> Fetch(const std::string& url, int32_t timeout = 1000) {
        auto r = std::make_shared<FileDownloadRequest>(url, "dl/file", TargetDirectory::PersistentDataPath, timeout);
        r->StartDownload();
        engine::WorkInFlight::WaitUntilIdle();
        EXPECT_FALSE(f.DataExists("dl/file.part")) << url;
        return r;
    }

    AssetsFixture f;
    // Declared after f and therefore destroyed before it.
    LoopbackServer http;
};
}  // namespace

TEST_F(LoopbackDownload, AnswersRedirectsAndRefusals) {
    struct Case {
        std::string url;
        int32_t status;
    };
    // Status 0 goes with a file on disk, any other status with none. The server's 404 and 503 come
    // back as 400 and 500; the endless redirect, the refused connection and the ftp scheme are
    // expected as 400 too.
    const Case cases[] = {
        {http.Url("/card.png"), 0}, {http.Url("/moved"), 0},  {http.Url("/missing"), 400},
        {http.Url("/busy"), 500},   {http.Url("/loop"), 400}, {"http://127.0.0.1:1/closed", 400},
        {"ftp://127.0.0.1/x", 400},
    };
    for (const Case& c : cases) {
        // Without this the copy left by /moved would still be there when /missing is checked.
        std::filesystem::remove(f.Data("dl/file"));
        auto r = Fetch(c.url);
        EXPECT_EQ(r->StatusCode(), c.status) << c.url << ": " << r->Error();
        EXPECT_EQ(f.DataExists("dl/file"), c.status == 0) << c.url;
    }
}

TEST_F(LoopbackDownload, AStallEndsWithTheTimeOutWhileASlowTrickleAndLateHeadersGoThrough) {
    auto stalled = Fetch(http.Url("/stall"));
    EXPECT_EQ(stalled->StatusCode(), 2) << stalled->Error();
    EXPECT_FALSE(f.DataExists("dl/file"));
    http.Release();

    auto trickle = Fetch(http.Url("/trickle"));
    EXPECT_EQ(trickle->StatusCode(), 0) << trickle->Error();
    EXPECT_EQ(f.ReadData("dl/file"), std::string(600, 't'));
    std::filesystem::remove(f.Data("dl/file"));

    auto late = Fetch(http.Url("/late"));
    EXPECT_EQ(late->StatusCode(), 0) << late->Error();
}

TEST_F(LoopbackDownload, ASelfSignedHttpsServerIsRefused) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl command";
    const auto dir = f.DataDir();
    const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + key +
                             " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // Gives a port from 20000 to 39999 that depends on the process, so test runs side by side tend
    // not to collide: pid 45123 gives 25123.
    const int port = 20000 + static_cast<int>(getpid() % 20000);
    pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        execlp("openssl", "openssl", "s_server", "-quiet", "-accept", ("127.0.0.1:" + std::to_string(port)).c_str(), "-cert",
               cert.c_str(), "-key", key.c_str(), "-www", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit ends the child without running the exit handlers and
        // stream flushes it inherited from the test process.
        _exit(127);
    }
    // Gives openssl time to start listening.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto r = Fetch("https://127.0.0.1:" + std::to_string(port) + "/");
    // Killed and reaped before the expectations, so a failed one leaves no server or zombie
    // behind.
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    EXPECT_EQ(r->StatusCode(), 400) << r->Error();
    // A refused connection gives 400 as well, so only the error text shows that the certificate
    // was the cause.
    EXPECT_NE(r->Error().find("certificate"), std::string::npos) << r->Error();
    EXPECT_FALSE(f.DataExists("dl/file"));
}

// A process killed in the middle of a download leaves nothing that a later start takes for a copy.
// The downloading process of the test below, started afresh (exec, not a bare fork): a child
// forked from a threaded process may inherit locks held by threads it does not have.
TEST(LoopbackDownloadChild, DownloadsUntilKilled) {
    const char* url = std::getenv("POPIT_TEST_CHILD_URL");
    const char* data = std::getenv("POPIT_TEST_CHILD_DATA");
    if (!url || !data) GTEST_SKIP() << "only run as the child of AKillMidTransferLeavesNothingTrusted";
    engine::EngineConfig config;
    config.dataDir = data;
    engine::Engine e(config);
    platform::HttpClient::SetCurrent(std::make_shared<platform::HttpClient>(
        std::make_shared<platform::CurlTransport>(), std::make_shared<platform::SystemThreadStarter>(),
        std::make_shared<platform::SystemSleeper>()));
    auto d = std::make_shared<Strova::Assets::AssetFileDownloadRequest>(url, "AssetBundles/logo", 1, 60000, false);
    d->StartDownload();
    // Keeps the engine and the request alive until SIGKILL, so no destructor gets the chance to
    // tidy up the partial file.
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(LoopbackDownload, AKillMidTransferLeavesNothingTrusted) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a child forked from a threaded process does not run under the thread sanitizer";
#endif
    const std::string url = http.Url("/stall");
    const auto data = f.DataDir();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("POPIT_TEST_CHILD_URL", url.c_str(), 1);
        setenv("POPIT_TEST_CHILD_DATA", data.c_str(), 1);
        // Runs the same binary again with only the child test selected. The two variables set
        // above hand it the stalled URL and the parent's data directory, where the parent then
        // watches for the partial file.
        execl("/proc/self/exe", "test_framework_assets", "--gtest_filter=LoopbackDownloadChild.DownloadsUntilKilled",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    bool partial = false;
    for (int i = 0; i < 3000 && !partial; ++i) {  // up to 30 s: a loaded machine starts the child slowly
        std::error_code ec;
        // On an error file_size returns the largest unsigned value, which is also greater than 0,
        // so ec has to be checked as well.
        partial = std::filesystem::file_size(data / "AssetBundles/logo.part", ec) > 0 && !ec;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    http.Release();
    // Proves that the kill came after some bytes had been written; otherwise the checks below
    // would pass without testing anything.
    ASSERT_TRUE(partial);
    EXPECT_FALSE(f.DataExists("AssetBundles/logo"));
    EXPECT_FALSE(Strova::Assets::Cache::ContainsFile("AssetBundles/logo"));

    // The resource list names logo, so a leftover taken for a finished copy would show up as up to
    // date.
    auto s = f.StartService(R"({"resources": [{"identifier": "logo", "defaultVariant": {"serverRelativePath": "logo"}}]})");
    EXPECT_FALSE(s->IsResourceUpToDate("logo"));
    EXPECT_FALSE(f.DataExists("AssetBundles/logo.part"));  // swept at the start
}
