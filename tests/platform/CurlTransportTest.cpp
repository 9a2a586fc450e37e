/*
 * Runs CurlTransport against a real HTTP server on the loopback interface. The fixture registers
 * its routes, starts the server and gives each test a fresh transport and hit counter; a test then
 * builds a request, sends it and checks the response. Two routes hold their answer back through
 * the server's Hold, so that time-outs and cancelling can be tested during a running exchange.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "LoopbackServer.h"
#include "platform/CurlTransport.h"

using namespace platform;

namespace {
class CurlTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("no_proxy", "127.0.0.1,localhost", 1);  // the loopback server is never behind a proxy
        // Counts the requests that arrive and sends X-Test back under another name, so a test can
        // see what reached the server.
        http.server.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            res.set_header("X-Popit-Echo", req.get_header_value("X-Test"));
            res.set_content("hello", "text/plain");
        });
        http.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/target", 302);
        });
        http.server.Get("/target", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("target", "text/plain");
        });
        http.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 201;
            res.set_content(req.body, req.get_header_value("Content-Type"));
        });
        http.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200000, 'x'), "application/octet-stream");
        });
        // Holds before anything is sent, so the client gets not even a status line.
        http.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            http.Hold();
            res.set_content("late", "text/plain");
        });
        // One kilobyte, then nothing until the test lets the server go.
        http.server.Get("/stream", [this](const httplib::Request&, httplib::Response& res) {
            // Promises 1 << 20 = 1048576 bytes but sends 1024. The next call has offset 1024 and
            // holds, so the body cannot complete by itself and the client has to end the exchange.
            res.set_content_provider(1 << 20, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) http.Hold();
                                         std::string chunk(1024, 'y');
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        http.Start();
        // A failed assertion in SetUp skips the test body, so no test runs against a server that
        // did not start.
        ASSERT_TRUE(http.Started());
    }
    // Atomic because the server's handler raises it while the test reads it. It is declared before
    // the server, so it is destroyed after it and outlives the handlers that use it.
    std::atomic<int> hits{0};
    LoopbackServer http;
    CurlTransport curl;
};
}  // namespace

TEST_F(CurlTransportTest, GetReturnsStatusBodyAndHeadersFoundWithoutRegardToCase) {
    auto request = HttpRequest::Get(http.Url("/hello"));
    request.headers.Add("X-Test", "42");
    HttpResponse r = curl.Send(request);
    EXPECT_TRUE(r.IsSuccess()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(r.headers.Value("content-type"), "text/plain");
    EXPECT_EQ(r.headers.Value("x-popit-echo"), "42");
    EXPECT_EQ(r.url, http.Url("/hello"));

    auto missing = curl.Send(HttpRequest::Get(http.Url("/nothing-here")));
    // A 404 is a complete answer from the server: an HTTP error, not a network error.
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.IsHttpError());
    EXPECT_FALSE(missing.networkError);
}

TEST_F(CurlTransportTest, RedirectsAreFollowedOnlyWhenAsked) {
    auto request = HttpRequest::Get(http.Url("/moved"));
    request.followRedirects = false;
    HttpResponse stay = curl.Send(request);
    EXPECT_EQ(stay.status, 302);
    EXPECT_EQ(stay.headers.Value("Location"), "/target");
    EXPECT_EQ(stay.body, "");

    // The same request is sent again with only the flag changed. The relative Location is resolved
    // against the server, and the url reported is that of the final page.
    request.followRedirects = true;
    HttpResponse follow = curl.Send(request);
    EXPECT_EQ(follow.status, 200);
    EXPECT_EQ(follow.body, "target");
    EXPECT_EQ(follow.url, http.Url("/target"));
    EXPECT_FALSE(follow.headers.Has("Location"));  // the headers are those of the last answer
}

TEST_F(CurlTransportTest, PostsJson) {
    // The route returns the body and content type it received, so the checks below show what was
    // really posted.
    HttpResponse r = curl.Send(HttpRequest::PostJson(http.Url("/echo"), R"({"ad_mediation":"MoPub","revenue":0.5})"));
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, R"({"ad_mediation":"MoPub","revenue":0.5})");
    EXPECT_EQ(r.headers.Value("Content-Type"), "application/json");
}

TEST_F(CurlTransportTest, ReportsProgressOfTheBody) {
    std::vector<HttpProgress> seen;
    auto request = HttpRequest::Get(http.Url("/big"));
    request.onProgress = [&](const HttpProgress& p) { seen.push_back(p); };
    HttpResponse r = curl.Send(request);
    ASSERT_TRUE(r.IsSuccess()) << r.error;
    // Must hold before back() is called, which is not allowed on an empty vector.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().percent, 100);
    EXPECT_EQ(seen.back().received, 200000u);
    EXPECT_EQ(seen.back().total, 200000u);
    // Neighbouring reports may repeat the same count but must not go backwards.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].received, seen[i - 1].received);
}

TEST_F(CurlTransportTest, AnAnswerSlowerThanTheTimeOutIsANetworkError) {
    auto request = HttpRequest::Get(http.Url("/slow"));
    request.timeoutMs = 200;
    HttpResponse r = curl.Send(request);
    EXPECT_TRUE(r.networkError);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.IsSuccess());
    // No answer arrived, so there is no status to report.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(CurlTransportTest, CancelEndsARunningExchange) {
    auto request = HttpRequest::Get(http.Url("/stream"));
    request.cancel = std::make_shared<CancelToken>();
    // Cancels from inside Send, once the first bytes of the body are in; reports with nothing
    // received yet are passed over. The lambda refers to the request itself, which therefore has
    // to outlive the call.
    request.onProgress = [&](const HttpProgress& p) {
        if (p.received > 0) request.cancel->Cancel();
    };
    HttpResponse r = curl.Send(request);
    EXPECT_TRUE(r.cancelled);
    // Cancelling is an outcome of its own and does not count as a network error.
    EXPECT_FALSE(r.networkError);
    EXPECT_FALSE(r.IsSuccess());

    auto before = HttpRequest::Get(http.Url("/hello"));
    before.cancel = std::make_shared<CancelToken>();
    before.cancel->Cancel();
    EXPECT_TRUE(curl.Send(before).cancelled);
    EXPECT_EQ(hits.load(), 0);  // cancelled before it left
}

TEST_F(CurlTransportTest, RefusesOtherSchemesAndHeaderInjection) {
    auto file = curl.Send(HttpRequest::Get("file:///etc/hostname"));
    EXPECT_TRUE(file.networkError);
    EXPECT_EQ(file.body, "");

    auto request = HttpRequest::Get(http.Url("/hello"));
    // Written out as it is, the line break in the value would start a second header line, X-Evil.
    // The whole request is refused, and the hit counter stays at 0.
    request.headers.Add("X-Test", "1\r\nX-Evil: yes");
    auto injected = curl.Send(request);
    EXPECT_TRUE(injected.networkError);
    EXPECT_NE(injected.error.find("invalid header"), std::string::npos);
    EXPECT_EQ(hits.load(), 0);

    // A refused connection fails at once, so it must be told apart from a time-out.
    auto refused = curl.Send(HttpRequest::Get("http://127.0.0.1:1/"));
    EXPECT_TRUE(refused.networkError);
    EXPECT_FALSE(refused.timedOut);
}
