/*
 * Follows a waterfalls document from its origin, a local file or a URL, through checking and
 * delivery into the ad queues. The service starts the source, the source reads and validates the
 * document, and delivers per ad unit; a return from the background triggers another read. The
 * tests observe this through queue lengths and through the log, where one line per delivery makes
 * deliveries countable. The last test replaces the fake transport with a real one against a local
 * HTTPS server.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "CrossPromoTestSupport.h"
#include "framework/crosspromo/LocalWaterfallsSource.h"
#include "framework/crosspromo/WaterfallsDocument.h"
#include "platform/CurlTransport.h"
#include "tests/sdk/HttpsLoopback.h"

using namespace crosspromotest;
using namespace Strova::CrossPromo;
using engine::Console;
using engine::LogLevel;

namespace {

// Counts the ads waiting for a placement. A placement without a queue also gives 0, so the result
// does not tell "not delivered" from "delivered empty". The controller is used directly, so the
// unit must have one.
size_t QueuedAds(CrossPromoService& service, AdUnit unit, const std::string& placement = "default") {
    auto controller = std::static_pointer_cast<AdUnitControllerBase>(service.GetAdUnitController(unit));
    auto queue = controller->QueueFor(placement);
    return queue ? queue->Count() : 0;
}

// Counts log lines since the capture was last cleared, so a test that clears the console starts
// again from 0.
size_t Deliveries(const std::string& unit) {
    return CrossPromoFixture::CountCaptured(LogLevel::Info, "[CP] Received waterfalls for " + unit + ".");
}

}  // namespace

// The Interstitial list holds one good entry at index 0 and four bad ones at 1 to 4. Bad entries
// are dropped one by one, each with its index and reason, while the good one still arrives. An
// unknown unit is a warning and does not spoil the rest.
TEST(LocalWaterfallsSource, ReadsTheFileLeavesBadEntriesOutAndDeliversOnlyWhatChanged) {
    CrossPromoFixture f;
    // Takes a valid entry out of a generated document, so each bad entry below differs from a good
    // one in just one point.
    auto entry = [](const std::string& name) { return engine::ParseJson(Waterfalls({{"x", {name}}}))->at("x").at(0); };
    engine::Json document = {{"Interstitial", engine::Json::array()}, {"Banner", engine::Json::array({entry("b")})},
                             {"Video", engine::Json::array()}};
    // The good entry goes in first; the expected messages depend on the positions that follow.
    document["Interstitial"].push_back(entry("a"));
    auto noVideo = entry("n");
    noVideo["contentAssetsUrl"] = engine::Json::object();
    auto ftp = entry("f");
    ftp["clickUrl"] = "ftp://track.test/click";
    auto wrongType = entry("w");
    wrongType["displayName"] = 5;
    for (auto& bad : {noVideo, ftp, wrongType, engine::Json("text")}) document["Interstitial"].push_back(bad);
    auto service = f.StartService(document.dump());

    const std::string file = f.Data("waterfalls.json").string();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "[CP] Loading waterfalls from " + file));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "[CP] Unknown ad unit in waterfalls: Video"));
    for (const char* reason : {"[CP] Skipped waterfall entry 1 of Interstitial: no \"video\" in \"contentAssetsUrl\"",
                               "[CP] Skipped waterfall entry 2 of Interstitial: \"clickUrl\" is not an http(s) URL",
                               "[CP] Skipped waterfall entry 3 of Interstitial: \"displayName\" is not a string",
                               "[CP] Skipped waterfall entry 4 of Interstitial: not an object"})
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, reason)) << reason;
    // One of five entries is left.
    EXPECT_EQ(QueuedAds(*service, AdUnit::Interstitial), 1u);
    EXPECT_EQ(QueuedAds(*service, AdUnit::Banner), 1u);
    EXPECT_EQ(Deliveries("Rewarded"), 0u) << "a unit the document does not name is not delivered";

    // Back from the background: read again, only the changed unit is delivered again.
    document["Banner"].push_back(entry("c"));
    // The file is replaced while the engine is still in the foreground; the new content is picked
    // up on the return from the background.
    f.WriteData("waterfalls.json", document.dump());
    f.Engine().SendAppPause(true);
    f.Engine().Step();
    f.Engine().SendAppPause(false);
    f.Engine().Step();
    // Still 1 after the second read: the unit's list is the same as before, so its queue is left
    // alone.
    EXPECT_EQ(Deliveries("Interstitial"), 1u);
    EXPECT_EQ(Deliveries("Banner"), 2u);
    // The new list replaces the old one: b followed by b and c gives 2 ads, where appending would
    // give 3.
    EXPECT_EQ(QueuedAds(*service, AdUnit::Banner), 2u);

    // Bad documents change nothing.
    const std::string cases[] = {"not json", "[1]", R"({"Banner": {"a": 1}})", std::string(WaterfallsDocument::MaxBytes + 1, ' ')};
    for (const auto& text : cases) {
        // Cleared per round, so an error or delivery line from an earlier round cannot satisfy or
        // break the checks.
        Console::ClearCaptured();
        f.WriteData("waterfalls.json", text);
        service->WaterfallsSource();
        // Reads the file again directly. The checks follow without an engine step, so a file read
        // has to finish inside this call.
        std::static_pointer_cast<LocalWaterfallsSource>(service->WaterfallsSource())->Refresh();
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "[CP] Could not load waterfalls from " + file + ": ")) << text.substr(0, 20);
        EXPECT_EQ(QueuedAds(*service, AdUnit::Banner), 2u);
        EXPECT_EQ(Deliveries("Banner"), 0u);
    }
}

TEST(LocalWaterfallsSource, FetchesTheProfilesUrlRefusesOtherSchemesAndDropsLateAnswers) {
    {
        CrossPromoFixture f;
        platform::DeviceProfile profile;
        profile.peers.waterfalls = "http://waterfalls.test/w.json";
        platform::DeviceProfile::SetCurrent(profile);
        // Two answers for one URL: the read at start gets the 200, the read after the background
        // gets the 500.
        f.fake->Script("http://waterfalls.test/w.json", assetstest::Answer(200, Waterfalls({{"Rewarded", {"a"}}}), "application/json"));
        f.fake->Script("http://waterfalls.test/w.json", assetstest::Answer(500));
        auto service = f.StartService({});
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "[CP] Loading waterfalls from http://waterfalls.test/w.json"));
        // The request waits in a queue until it is run here, and the engine step after it brings
        // the answer to the service.
        f.queued->RunNext();
        f.Engine().Step();
        EXPECT_EQ(QueuedAds(*service, AdUnit::Rewarded), 1u);
        f.Engine().SendAppPause(true);
        f.Engine().SendAppPause(false);
        f.Engine().Step();
        f.Pump(2);
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error,
                                         "[CP] Could not load waterfalls from http://waterfalls.test/w.json: the server answered 500"));
        EXPECT_EQ(QueuedAds(*service, AdUnit::Rewarded), 1u) << "the last good delivery stays";

        // A read still on its way when the service stops is dropped.
        f.Engine().SendAppPause(true);
        f.Engine().SendAppPause(false);
        f.Engine().Step();
        Strova::Core::ShutDown(true);
        f.Pump(2);
    }
    CrossPromoFixture f;
    // Appends the source's own settings to the config node. A file: URL is refused before a
    // request is made, so the fake must have seen none.
    f.StartService({}, Node() + R"(, "LocalWaterfallsSource": {"url": "file:///etc/passwd"})");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "[CP] Refused waterfalls URL file:///etc/passwd: only http(s) is allowed"));
    EXPECT_TRUE(f.fake->Requests().empty());
}

// Runs the same setup twice; the sole difference is whether the transport is given the test
// authority's certificate file. Without it the document must fail to load, which leaves the queue
// empty.
TEST(LocalWaterfallsSource, HttpsNeedsACertificateTheDeviceTrusts) {
    for (bool trusted : {true, false}) {
        CrossPromoFixture f;
        TestCertificates certificates(f.DataDir().parent_path() / "certificates");
        HttpsLoopback server(certificates);
        // The waterfalls and the ad's files all from the HTTPS server.
        std::string document;
        // The handler captures the document by reference because its text is written later: it
        // contains the server's address, which is read after Start.
        server.server.Get("/waterfalls.json", [&document](const httplib::Request&, httplib::Response& res) {
            res.set_content(document, "application/json");
        });
        server.server.Get("/a.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(CrossPromoFixture::Page("A"), "text/html");
        });
        server.server.Get("/a.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(assetstest::AssetsFixture::Png(), "image/png");
        });
        server.Start();
        // Filled in before the service starts, so no request can see it empty or half written.
        document = engine::Json{{"Interstitial", {{{"internalId", "app.a"}, {"targetPlacement", "default"},
                                                   {"hostAssetUrl", server.Base() + "/a.html"},
                                                   {"contentAssetsUrl", {{"video", server.Base() + "/a.png"}}}}}}}
                       .dump();
        platform::DeviceProfile profile;
        profile.peers.waterfalls = server.Base() + "/waterfalls.json";
        platform::DeviceProfile::SetCurrent(profile);
        f.StartEngine();
        // Swapped in before the service starts, so that its first read already uses the real
        // transport. Requests now run on system threads.
        platform::HttpClient::SetCurrent(std::make_shared<platform::HttpClient>(
            std::make_shared<platform::CurlTransport>(trusted ? certificates.caFile.string() : std::string()),
            std::make_shared<platform::SystemThreadStarter>()));
        auto service = f.StartService({});
        // Real threads give no fixed number of steps to wait for, so the engine is stepped until
        // an ad is ready, the load has failed or ten seconds have passed.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto done = [&] {
            return service->IsAdAvailable(AdUnit::Interstitial) ||
                   Console::HasCaptured(LogLevel::Error, "[CP] Could not load waterfalls from");
        };
        while (!done() && std::chrono::steady_clock::now() < until) f.Engine().Step();
        // Being available takes more than a queued entry: the page and its asset must have been
        // downloaded too.
        EXPECT_EQ(service->IsAdAvailable(AdUnit::Interstitial), trusted) << "the creative came over HTTPS too";
        EXPECT_EQ(QueuedAds(*service, AdUnit::Interstitial), trusted ? 1u : 0u) << trusted;
        EXPECT_EQ(Console::HasCaptured(LogLevel::Error, "[CP] Could not load waterfalls from " + profile.peers.waterfalls + ": "),
                  !trusted);
        // Stops the service while the server and the document its handler refers to still exist.
        Strova::Core::ShutDown(true);
    }
}
