/*
 * Tests how ad impressions are queued, stored, uploaded and retried, using real HTTPS requests to
 * a server inside the test process. An impression given to TrackImpression enters the tracker's
 * queue and the preferences, and is sent when frames run. The server's handler records the request
 * and replies from a script that the test can change. Each test launches the engine, then chooses
 * the endpoint and its trust, and then starts the tracker, which picks up whatever list is already
 * stored.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <mutex>

#include "engine/Format.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "platform/CurlTransport.h"
#include "platform/HttpClient.h"
#include "platform/ThreadStarter.h"
#include "sdk/AdImpressionTracker.h"
#include "sdk/ConversionReporter.h"
#include "tests/sdk/HttpsLoopback.h"
#include "tests/sdk/SdkTestSupport.h"

using namespace sdktest;
using Talvane::HyperCasual::AdImpressionTracker;
using Talvane::HyperCasual::ConversionReporter;

namespace {

// Answers each upload in turn from a list of (status, body); the last one repeats.
struct Answers {
    // The handler runs on the server's threads while the test reads the results on its own, so
    // both sides take this lock for the lists.
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> script{{200, R"({"status":"ok"})"}};
    std::vector<engine::Json> received;
    std::vector<std::string> paths;
    size_t Count() {
        std::lock_guard lock(mutex);
        return received.size();
    }
};

}  // namespace

class ImpressionUpload : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // The pattern accepts any path below /send-data/, so a wrong path still gets an answer and
        // shows up in the recorded paths instead of as a 404.
        server.server.Post(R"(/send-data/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(answers.mutex);
            // The number of requests so far picks the entry, held at the last one: with four
            // entries, requests 1 to 4 get entries 0 to 3, and a fifth gets entry 3 again. The
            // script must not be empty, because size() - 1 would then wrap around.
            size_t i = std::min(answers.received.size(), answers.script.size() - 1);
            // A body that is not JSON is stored as a null value, so the request is still counted.
            answers.received.push_back(engine::ParseJson(request.body).value_or(engine::Json()));
            answers.paths.push_back(request.path);
            response.status = answers.script[i].first;
            response.set_content(answers.script[i].second, "application/json");
        });
        // Listening starts after the route is registered, so no request can meet a server without
        // it.
        server.Start();
    }

    // Replaces both the device profile and the HTTP client of the process, so it has to run before
    // StartTracker sends anything. With trustTestCa false the client is not given the test
    // authority, and the handshake with the local server fails.
    void UseEndpoint(const std::string& base, bool trustTestCa = true) {
        platform::DeviceProfile profile;
        profile.peers.impressionServer = base;
        platform::DeviceProfile::SetCurrent(profile);
        // The exchange runs on the calling thread, so every answer lands in the frame that asked.
        platform::HttpClient::SetCurrent(std::make_shared<platform::HttpClient>(
            std::make_shared<platform::CurlTransport>(trustTestCa ? certificates.caFile.string() : std::string()),
            std::make_shared<platform::InlineThreadStarter>()));
    }
    AdImpressionTracker& StartTracker() {
        engine::SceneObject& object = Engine().GetScenes().Create(AdImpressionTracker::ObjectName);
        auto& tracker = object.AddComponent<AdImpressionTracker>();
        tracker.Initialize();
        return tracker;
    }
    static engine::Json Impression(const std::string& id) { return {{"auction_id", id}, {"revenue", 0.01}}; }
    std::string StoredList() { return engine::Preferences::Current().GetString(AdImpressionTracker::ImpressionListKey); }

    // Members are constructed in this order and depend on it: the folder must exist for the
    // certificates, and the certificate files must exist for the server.
    TempDir certFolder{"popit-certs"};
    TestCertificates certificates{certFolder.Path()};
    HttpsLoopback server{certificates};
    Answers answers;
};

// Follows one impression from tracking to an empty queue and checks the fields the tracker adds to
// it.
TEST_F(ImpressionUpload, AnAcceptedImpressionIsUploadedWithItsFieldsAndLeavesTheQueue) {
    Launch(false);
    UseEndpoint(server.Base());
    auto& tracker = StartTracker();
    tracker.TrackImpression(Impression("a"), "IronSource", 0.02);
    Engine().RunFrames(3);
    ASSERT_EQ(answers.Count(), 1u);
    const engine::Json& sent = answers.received[0];
    EXPECT_EQ(answers.paths[0], "/send-data/ironsource/v1");
    EXPECT_EQ(sent["auction_id"], "a");
    EXPECT_EQ(sent["ad_mediation"], "IronSource");
    EXPECT_EQ(sent["server_version"], "v1");
    EXPECT_EQ(sent["event_timestamp"], "1767261600");
    EXPECT_TRUE(sent.contains("request_timestamp"));
    EXPECT_EQ(sent["appsflyer_id"], platform::DeviceProfile::Current()->attribution.deviceId);
    EXPECT_EQ(tracker.QueueLength(), 0u);
    // When the queue runs empty the stored key is removed altogether, not left behind holding an
    // empty list.
    EXPECT_FALSE(engine::Preferences::Current().HasKey(AdImpressionTracker::ImpressionListKey));
    EXPECT_FALSE(tracker.IsSending());
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Info, "AdImpressionTracker :: SendingImpressionData :: OK"));

    // The mediation name shapes the path: IronSource has a segment of its own, while MoPub uses
    // the path without one.
    tracker.TrackImpression(Impression("b"), "MoPub");
    Engine().RunFrames(3);
    EXPECT_EQ(answers.paths.back(), "/send-data/v1");
}

// An answer counts as accepted when its status is exactly 200 and its body is a JSON object;
// anything else is a failed attempt. The wait after the n-th failure is n³ seconds, and the same
// impression stays at the head of the queue.
TEST_F(ImpressionUpload, FailedAttemptsBackOffCubicallyAndRetryTheSameImpression) {
    struct Case {
        const char* name;
        std::pair<int, std::string> failure;
    };
    const Case cases[] = {
        {"server error 500", {500, "oops"}},
        {"201 is not 200", {201, R"({"status":"ok"})"}},
        {"a 200 that is not JSON (a captive portal)", {200, "<html>login</html>"}},
        {"a 200 that is a JSON array", {200, "[1,2]"}},
    };
    for (const auto& c : cases) {
        Reinstall();
        Launch(false);
        UseEndpoint(server.Base());
        {
            // The earlier requests have to go as well as the old script, because their number
            // selects the next answer.
            std::lock_guard lock(answers.mutex);
            answers.received.clear();
            answers.script = {c.failure, c.failure, c.failure, {200, R"({"status":"ok"})"}};
        }
        auto& tracker = StartTracker();
        tracker.TrackImpression(Impression("x"), "IronSource");
        Engine().RunFrames(2);
        EXPECT_EQ(answers.Count(), 1u) << c.name;
        // 1, 8 and 27 s of game time before the second, third and fourth attempts.
        Seconds(0.9);
        EXPECT_EQ(answers.Count(), 1u) << c.name;
        // With waits of 1, 8 and 27 s, the attempts fall at about 0, 1, 9 and 36 s. The checks
        // stand close to either side: 0.9 and 1.1 s for the second, 9.0 s for the third, 35.8 and
        // 36.2 s for the fourth.
        Seconds(0.2);
        EXPECT_EQ(answers.Count(), 2u) << c.name;
        Seconds(7.9);
        EXPECT_EQ(answers.Count(), 3u) << c.name;
        Seconds(26.8);
        EXPECT_EQ(answers.Count(), 3u) << c.name;
        Seconds(0.4);
        EXPECT_EQ(answers.Count(), 4u) << c.name;
        for (const auto& sent : answers.received) EXPECT_EQ(sent["auction_id"], "x") << c.name;
        EXPECT_EQ(tracker.QueueLength(), 0u) << c.name;
        EXPECT_FALSE(tracker.IsSending()) << c.name;
        // A success sets the count back to zero, so the next failure would wait 1 s again and not
        // 64 s.
        EXPECT_EQ(tracker.FailCount(), 0) << c.name;
    }
}

// A 200 with a readable error status is a final answer from the server. Sending the same data
// again would not change it, so the impression is dropped with a warning instead of being retried.
TEST_F(ImpressionUpload, AServerErrorAnswerIsLoggedAndTheImpressionDropped) {
    Launch(false);
    UseEndpoint(server.Base());
    answers.script = {{200, R"({"status":"error","message":"bad app"})"}};
    auto& tracker = StartTracker();
    tracker.TrackImpression(Impression("x"), "IronSource");
    Engine().RunFrames(2);
    EXPECT_EQ(tracker.QueueLength(), 0u);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning,
                                             "AdImpressionTracker :: SendingImpressionData :: Server Error :: bad app"));
}

TEST_F(ImpressionUpload, UnreachableUntrustedOrPlainEndpointsKeepTheQueue) {
    struct Case {
        const char* name;
        std::string base;
        bool trusted;
        bool refusedOutright;  // nothing is sent and the loop stops
    };
    int closedPort;
    {
        // Borrows a free port and gives it back at the end of this block, which leaves a port
        // number where nothing is listening.
        httplib::Server probe;
        closedPort = probe.bind_to_any_port("127.0.0.1");
    }
    const Case cases[] = {
        {"refused connection", "https://127.0.0.1:" + std::to_string(closedPort), true, false},
        {"untrusted certificate", server.Base(), false, false},
        {"http endpoint", "http://127.0.0.1:" + std::to_string(server.Port()), true, true},
    };
    for (const auto& c : cases) {
        Reinstall();
        Launch(false);
        UseEndpoint(c.base, c.trusted);
        answers.received.clear();
        auto& tracker = StartTracker();
        tracker.TrackImpression(Impression("x"), "IronSource");
        Engine().RunFrames(2);
        EXPECT_EQ(answers.Count(), 0u) << c.name;
        EXPECT_EQ(tracker.QueueLength(), 1u) << c.name;
        EXPECT_NE(StoredList().find("\"auction_id\":\"x\""), std::string::npos) << c.name;
        // After a connection or certificate failure the tracker still counts as sending, since it
        // is waiting for its next attempt. A URL that is not https is refused before any request,
        // so the loop ends and no failure is counted, though the impression stays stored.
        EXPECT_EQ(tracker.IsSending(), !c.refusedOutright) << c.name;
        if (c.refusedOutright)
            EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "not an https URL")) << c.name;
        else EXPECT_EQ(tracker.FailCount(), 1) << c.name;
    }
}

TEST_F(ImpressionUpload, TheQueueSurvivesARestartAndResumes) {
    Launch(false);
    // The untrusted certificate keeps both impressions in the queue, so there is something to
    // carry over to the next launch.
    UseEndpoint(server.Base(), /*trusted=*/false);
    auto& tracker = StartTracker();
    tracker.TrackImpression(Impression("a"), "IronSource", 0.05);
    tracker.TrackImpression(Impression("b"), "IronSource", 0.05);
    Engine().RunFrames(2);
    ASSERT_EQ(tracker.QueueLength(), 2u);

    Launch(false);  // the file was written when the impressions were tracked
    UseEndpoint(server.Base());
    auto& again = StartTracker();
    // The revenue total is stored as well: 0.05 + 0.05 is back before anything new is tracked.
    EXPECT_DOUBLE_EQ(again.LifetimeRevenue(), 0.1);
    // Four frames are enough for both uploads, which shows that the new tracker starts without the
    // back-off of the old one. The order of arrival is the order of tracking.
    Engine().RunFrames(4);
    ASSERT_EQ(answers.Count(), 2u);
    EXPECT_EQ(answers.received[0]["auction_id"], "a");
    EXPECT_EQ(answers.received[1]["auction_id"], "b");
    EXPECT_EQ(again.QueueLength(), 0u);
}

// Text that is not JSON, or not an array, loses the whole list and logs an error. In an array just
// the unusable entries are skipped: the number 1 goes and the object marked "kept" stays.
TEST_F(ImpressionUpload, ACorruptQueueIsLoggedAndStartsEmpty) {
    for (const char* stored : {"not json", "{\"a\":1}", "[1, {\"auction_id\":\"kept\"}]"}) {
        Reinstall();
        Launch(false);
        // Uploads must fail here, or the kept impression could leave the queue.
        UseEndpoint(server.Base(), false);
        engine::Preferences::Current().SetString(AdImpressionTracker::ImpressionListKey, stored);
        auto& tracker = StartTracker();
        bool partly = std::string(stored).find("kept") != std::string::npos;
        EXPECT_EQ(tracker.QueueLength(), partly ? 1u : 0u) << stored;
        if (!partly) {
            EXPECT_TRUE(engine::Console::HasCaptured(
                engine::LogLevel::Error, "AdImpressionTracker :: DeserializeImpressions :: Can't Deserialize impression list :: "))
                << stored;
        }
    }
}

TEST_F(ImpressionUpload, TheQueueIsCappedDroppingTheOldest) {
    Launch(false);
    UseEndpoint("http://127.0.0.1:1");  // refused: nothing leaves the queue
    auto& tracker = StartTracker();
    // Of 502 impressions, numbers 0 and 1 are pushed out, which leaves 2 to 501, that is 500
    // entries.
    for (int i = 0; i < 502; ++i) tracker.TrackImpression(Impression(std::to_string(i)), "IronSource");
    EXPECT_EQ(tracker.QueueLength(), AdImpressionTracker::MaxQueued);
    EXPECT_EQ(tracker.Queue().front()["auction_id"], "2");
    EXPECT_EQ(tracker.Queue().back()["auction_id"], "501");
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "the oldest impression was dropped"));
    std::string error;
    // The cap has to hold for the stored copy too, not just for the queue in memory.
    EXPECT_EQ(AdImpressionTracker::DeserializeImpressions(StoredList(), error)->size(), AdImpressionTracker::MaxQueued);
}

// Revenue adds up over the life of the installation, and an event is sent for each floor the total
// passes. Values that are not finite must not reach the total, because adding a NaN once would
// make it NaN for good.
TEST_F(ImpressionUpload, RevenuePassesTheFloorsOnceAndANonFiniteRevenueCountsAsNone) {
    Launch(false);
    UseEndpoint("http://127.0.0.1:1");
    auto& tracker = StartTracker();
    tracker.TrackImpression(Impression("a"), "IronSource", 0.05);
    tracker.TrackImpression(Impression("b"), "IronSource", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "not a finite number"));
    tracker.TrackImpression(Impression("c"), "IronSource", 1.15);
    // The first 0.05 lies below the lowest floor. Adding 1.15 brings the total to 1.2, which
    // passes six floors in one step, and each one sends its own event in rising order.
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"ad_revenue_over_0_1", "ad_revenue_over_0_2", "ad_revenue_over_0_3",
                                                           "ad_revenue_over_0_4", "ad_revenue_over_0_5", "ad_revenue_over_1"}));
    EXPECT_EQ(tracker.ActualFloor(), 6);
    double total = tracker.LifetimeRevenue();
    EXPECT_NEAR(total, 1.2, 1e-12);
    // Compared for exact equality: the stored text must have enough digits to give back the same
    // double.
    EXPECT_EQ(engine::ParseDouble(engine::Preferences::Current().GetString(AdImpressionTracker::LifetimeRevenueKey)), total);
    tracker.TrackImpression(Impression("d"), "IronSource", std::numeric_limits<double>::infinity());
    EXPECT_EQ(tracker.LifetimeRevenue(), total);
    // A missing impression changes nothing.
    tracker.TrackImpression(std::nullopt, "IronSource", 5.0);
    EXPECT_EQ(tracker.LifetimeRevenue(), total);
}
