/*
 * Checks the scripted HTTP transport that stands in for the network in tests. Answers are scripted
 * per URL, requests are sent as with a real transport, and the log of requests and the sleeper's
 * record show what happened. The tests cover the order of answers, redirects, delays, failures,
 * progress and cancelling.
 */
#include <gtest/gtest.h>

#include "platform/FakeHttpTransport.h"

using namespace platform;

namespace {
FakeHttpResponse Answer(int status, std::string body = {}) {
    FakeHttpResponse a;
    a.status = status;
    a.body = std::move(body);
    return a;
}
}  // namespace

TEST(FakeHttpTransport, AnswersInTurnAndRepeatsTheLast) {
    FakeHttpTransport fake;
    fake.Script("https://imp.example/send-data/v1", Answer(500));
    fake.Script("https://imp.example/send-data/v1", Answer(200, R"({"status":"ok"})"));
    std::vector<int> statuses;
    // Two answers are scripted for three requests, so the third gets the last one again: 500, 200,
    // 200.
    for (int i = 0; i < 3; ++i) statuses.push_back(fake.Send(HttpRequest::PostJson("https://imp.example/send-data/v1", "{}")).status);
    EXPECT_EQ(statuses, (std::vector<int>{500, 200, 200}));
    EXPECT_EQ(fake.RequestCount("https://imp.example/send-data/v1"), 3u);
    EXPECT_EQ(fake.Requests().at(0).body, "{}");
    EXPECT_EQ(fake.Requests().at(0).headers.Value("content-type"), "application/json");

    // A URL with no script gives a network error, so a forgotten answer shows up in the test.
    HttpResponse unknown = fake.Send(HttpRequest::Get("https://elsewhere.example/"));
    EXPECT_TRUE(unknown.networkError);
}

TEST(FakeHttpTransport, FollowsRedirectsLikeARealTransport) {
    FakeHttpTransport fake;
    FakeHttpResponse moved = Answer(302);
    // A path without a host is resolved against the URL that answered, which gives the address
    // scripted below.
    moved.headers.Set("Location", "/landing?x=1");
    fake.Script("https://click.example/c/1", moved);
    FakeHttpResponse landing = Answer(200, "store");
    landing.headers.Set("Content-Type", "text/html");
    fake.Script("https://click.example/landing?x=1", landing);

    auto request = HttpRequest::PostJson("https://click.example/c/1", "{}");
    request.followRedirects = false;
    HttpResponse stay = fake.Send(request);
    EXPECT_EQ(stay.status, 302);
    EXPECT_EQ(stay.headers.Value("location"), "/landing?x=1");

    request.followRedirects = true;
    HttpResponse follow = fake.Send(request);
    EXPECT_EQ(follow.status, 200);
    EXPECT_EQ(follow.body, "store");
    EXPECT_EQ(follow.url, "https://click.example/landing?x=1");
    auto seen = fake.Requests();
    // Each hop is logged: the POST that stayed, the POST that was redirected and the GET it led
    // to. The size is asserted before index 2 is read.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].method, "GET");  // a 302 turns the POST into a GET
    EXPECT_EQ(seen[2].body, "");
}

TEST(FakeHttpTransport, DelaysFailuresTimeOutsCancelsAndProgress) {
    auto sleeper = std::make_shared<InstantSleeper>();
    FakeHttpTransport fake(sleeper);
    FakeHttpResponse slow = Answer(200, "late");
    slow.delayMs = 5000;
    fake.Script("https://a.example/slow", slow);
    FakeHttpResponse down;
    down.failure = "Connection reset by peer";
    fake.Script("https://a.example/down", down);
    FakeHttpResponse file = Answer(200, std::string(1000, 'z'));
    // Percentages of the body: 10 and 60 of 1000 bytes are reported as 100 and 600 received.
    file.progress = {10, 60, 100};
    fake.Script("https://a.example/file", file);

    auto request = HttpRequest::Get("https://a.example/slow");
    request.timeoutMs = 2000;
    HttpResponse timedOut = fake.Send(request);
    EXPECT_TRUE(timedOut.timedOut);
    EXPECT_TRUE(timedOut.networkError);
    request.timeoutMs = 10000;
    EXPECT_EQ(fake.Send(request).body, "late");
    // The sleeper records the waits asked for, and each is the shorter of delay and time-out: 2000
    // of 5000 ms, which times out, then the full 5000 under a limit of 10000.
    EXPECT_EQ(sleeper->Requests(), (std::vector<int64_t>{2000, 5000}));

    HttpResponse reset = fake.Send(HttpRequest::Get("https://a.example/down"));
    EXPECT_TRUE(reset.networkError);
    EXPECT_EQ(reset.error, "Connection reset by peer");

    std::vector<uint64_t> received;
    auto download = HttpRequest::Get("https://a.example/file");
    download.cancel = std::make_shared<CancelToken>();
    download.onProgress = [&](const HttpProgress& p) {
        received.push_back(p.received);
        // Cancels during the second report, so the one for 100 percent never comes and the
        // response has no body.
        if (p.percent >= 60) download.cancel->Cancel();
    };
    HttpResponse cancelled = fake.Send(download);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.body, "");
    EXPECT_EQ(received, (std::vector<uint64_t>{100, 600}));
}
