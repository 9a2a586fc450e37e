/*
 * Sends HTTP requests through a client and follows each answer from the transport, across the
 * thread that ran it, back to the coroutine or task that waits for it. Scripted transports with
 * queued or inline thread starters let a test decide when an exchange runs; one test uses real
 * threads and libcurl against a loopback server. A worker's answer reaches waiting code only
 * inside an engine frame, so tests with workers join or sleep first, check that nothing has
 * happened, and then step the engine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackServer.h"
#include "engine/WorkInFlight.h"
#include "engine/Engine.h"
#include "engine/MainThread.h"
#include "engine/Task.h"
#include "platform/CurlTransport.h"
#include "platform/DeviceProfile.h"
#include "platform/FakeHttpTransport.h"
#include "platform/HttpClient.h"

using namespace platform;

namespace {
struct Outcome {
    bool done = false;
    HttpResponse response;
    std::thread::id thread;
};

// Takes the task and the outcome by value, so both live in the coroutine frame and stay valid
// while the request is suspended. The done flag is set last, once the response and the resuming
// thread are filled in.
engine::Task<void> Await(engine::Task<HttpResponse> request, std::shared_ptr<Outcome> out) {
    HttpResponse r = co_await request;
    out->response = r;
    out->thread = std::this_thread::get_id();
    out->done = true;
}

std::shared_ptr<FakeHttpTransport> FakeWith(const std::string& url, int status, std::string body) {
    auto fake = std::make_shared<FakeHttpTransport>();
    FakeHttpResponse a;
    a.status = status;
    a.body = std::move(body);
    fake->Script(url, a);
    return fake;
}
}  // namespace

TEST(HttpClient, AWorkerCompletionContinuesOnTheMainThreadInTheNextFrame) {
    engine::Engine e;
    auto threads = std::make_shared<QueuedThreadStarter>();
    HttpClient client(FakeWith("https://cdn.example/a", 200, "A"), threads);
    auto out = std::make_shared<Outcome>();
    engine::FireAndForget(Await(client.SendAsync(HttpRequest::Get("https://cdn.example/a")), out), "request");
    // The queued starter still holds the exchange, so the coroutine is suspended at its co_await
    // and control has come back here.
    EXPECT_FALSE(out->done);
    ASSERT_EQ(threads->Pending(), 1u);

    std::thread worker([&] { threads->RunAll(); });
    // Joining before the check means the exchange has certainly run; a false flag then shows a
    // deferred answer, not a slow worker.
    worker.join();
    EXPECT_FALSE(out->done);  // posted to the main thread, not run on the worker

    e.Step();
    ASSERT_TRUE(out->done);
    EXPECT_EQ(out->thread, std::this_thread::get_id());
    EXPECT_EQ(out->response.body, "A");
}

TEST(HttpClient, InlineWorkersCompleteAtOnceAndOfflineDevicesNeverSend) {
    engine::Engine e;
    auto fake = FakeWith("https://cdn.example/a", 204, "");
    HttpClient client(fake, std::make_shared<InlineThreadStarter>());
    auto task = client.SendAsync(HttpRequest::Get("https://cdn.example/a"));
    // The inline starter runs the exchange inside SendAsync, so the result can be read without a
    // frame.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().status, 204);

    DeviceProfile offline;
    offline.online = false;
    // The device profile is shared state, so it is restored right after the send and before any
    // check that could leave the test early.
    DeviceProfile::SetCurrent(offline);
    auto none = client.SendAsync(HttpRequest::Get("https://cdn.example/a"));
    DeviceProfile::ResetCurrent();
    ASSERT_TRUE(none.IsCompleted());
    EXPECT_TRUE(none.Result().networkError);
    // Two requests were made but the count is 1: the offline one got its network error without
    // reaching the transport.
    EXPECT_EQ(fake->RequestCount("https://cdn.example/a"), 1u);
}

TEST(HttpClient, TheCurrentClientBelongsToTheEngine) {
    // Declared outside the engine's scope so the old client stays alive. A new client therefore
    // cannot have the same address, which gives the inequality below its meaning.
    std::shared_ptr<HttpClient> injected;
    {
        engine::Engine e;
        injected = std::make_shared<HttpClient>(std::make_shared<FakeHttpTransport>(),
                                                std::make_shared<InlineThreadStarter>());
        HttpClient::SetCurrent(injected);
        EXPECT_EQ(HttpClient::Current(), injected);
    }
    engine::Engine next;
    EXPECT_NE(HttpClient::Current(), injected);
    EXPECT_NE(dynamic_cast<CurlTransport*>(&HttpClient::Current()->Transport()), nullptr);
}

TEST(HttpClient, RealThreadsAndLibcurlAgainstALoopbackServer) {
    // libcurl honours proxy settings from the environment; this exempts the loopback address so
    // the request goes straight to the test server.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    LoopbackServer http;
    http.server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ok":true})", "application/json");
    });
    http.Start();
    ASSERT_TRUE(http.Started());

    engine::Engine e;
    HttpClient client(std::make_shared<CurlTransport>(), std::make_shared<SystemThreadStarter>());
    auto out = std::make_shared<Outcome>();
    engine::FireAndForget(Await(client.SendAsync(HttpRequest::Get(http.Url("/config"))), out), "request");
    // Frames run (bounded) until the worker's answer has been handed to the main thread; it is
    // never finished outside a frame.
    for (int i = 0; i < 1000 && !out->done; ++i) {
        // At most 1000 rounds of 10 ms, roughly ten seconds. Checking between the sleep and the
        // step catches an answer delivered outside a frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(out->done);
        e.Step();
    }
    ASSERT_TRUE(out->done);
    EXPECT_EQ(out->thread, std::this_thread::get_id());
    EXPECT_EQ(out->response.status, 200);
    EXPECT_EQ(out->response.headers.Value("content-type"), "application/json");
}

TEST(HttpClient, ExchangesCountAsInFlightUntilAnsweredOrDropped) {
    engine::Engine e;
    auto threads = std::make_shared<QueuedThreadStarter>();
    HttpClient client(FakeWith("http://x/a", 200, "ok"), threads);
    EXPECT_EQ(engine::WorkInFlight::Count(), 0u);
    auto answered = client.SendAsync(HttpRequest::Get("http://x/a"));
    auto dropped = client.SendAsync(HttpRequest::Get("http://x/a"));
    EXPECT_EQ(engine::WorkInFlight::Count(), 2u);
    // Runs the first queued exchange on this thread, so its task completes without a frame and the
    // count falls from 2 to 1.
    ASSERT_TRUE(threads->RunNext());
    EXPECT_TRUE(answered.IsCompleted());
    EXPECT_EQ(engine::WorkInFlight::Count(), 1u);
    // Work that never runs does not hold the clock for ever.
    threads.reset();
    // The old client held the other reference to the queued starter. Replacing it destroys the
    // queue with the unsent exchange, and the count falls from 1 to 0 although the dropped task
    // object still exists.
    client = HttpClient(std::make_shared<FakeHttpTransport>(), std::make_shared<InlineThreadStarter>());
    EXPECT_EQ(engine::WorkInFlight::Count(), 0u);
    engine::WorkInFlight::WaitUntilIdle();  // returns at once
}
