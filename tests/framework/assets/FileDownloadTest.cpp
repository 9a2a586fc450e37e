/*
 * Runs download requests against scripted answers and checks how each one ends: its status, its
 * error text, the events it raised and what is left on disk. A test starts the engine, scripts the
 * answer, starts the request and then pumps, so that queued workers and the main thread take turns
 * in a fixed order. The watchdog and race tests use real threads instead and wait until no work is
 * in flight. A finished request has raised one outcome followed by Executed, and its partial file
 * is gone. The last test covers the file names taken from URLs.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "AssetsTestSupport.h"
#include "framework/assets/web/FileDownloadRequest.h"
#include "framework/assets/web/FileDownloaderStatusCode.h"
#include "framework/assets/web/UrlFileName.h"

using namespace assetstest;
using Strova::Utility::TargetDirectory;
using Strova::Web::FileDownloadRequest;
using Strova::Web::FileDownloaderStatusCode;
using Strova::Web::UrlFileName;

namespace {
constexpr const char* Url = "http://content.test/files/card.png";

// What a request raised, in order.
struct Seen {
    std::string events;
    // Each handler appends one letter, so "SE" reads as success, then executed. The handlers hold
    // a pointer to this object and are not removed, so it must stay alive and in place while the
    // request can still raise events.
    explicit Seen(FileDownloadRequest& r) {
        r.Succeded.Add([this] { events += "S"; });
        r.Failed.Add([this] { events += "F"; });
        r.Executed.Add([this] { events += "E"; });
    }
};

// The destination lies under the persistent data path, the same folder the fixture's ReadData and
// DataExists look into.
std::shared_ptr<FileDownloadRequest> Request(const std::string& relative = "files/card.png", int32_t timeout = 0) {
    return std::make_shared<FileDownloadRequest>(Url, relative, TargetDirectory::PersistentDataPath, timeout);
}

// Answers with a body sink failure, as a full or broken disk does.
class FailingSinkTransport : public platform::IHttpTransport {
public:
    explicit FailingSinkTransport(int err) : _err(err) {}
    platform::HttpResponse Send(const platform::HttpRequest& request) override {
        platform::HttpResponse r;
        // The comma runs the sink first, drops its result and yields the chosen error number. The
        // request has thus already received a byte when the failure is reported. Without a sink
        // there is no write error to report.
        r.sinkErrno = request.bodySink ? request.bodySink("x", 1), _err : 0;
        r.error = "writing the body failed";
        return r;
    }

private:
    int _err;
};
}  // namespace

TEST(FileDownload, StatusCodesAndTheirMessages) {
    struct Case {
        int http;
        int32_t status;
    };
    // Only 200 to 299 counts as success and only 500 to 599 as a server error. Everything else
    // becomes 400, including 100, an unfollowed 302 and the out-of-range 600.
    for (const Case& c : {Case{100, 400}, {199, 400}, {200, 0}, {204, 0}, {299, 0}, {302, 400}, {404, 400}, {499, 400},
                          {500, 500}, {503, 500}, {599, 500}, {600, 400}})
        EXPECT_EQ(FileDownloaderStatusCode::AnalyzeHttpStatusCode(c.http), c.status) << c.http;
    EXPECT_EQ(FileDownloaderStatusCode::GetMessage(2), "Request timed out.");
    EXPECT_EQ(FileDownloaderStatusCode::GetMessage(101), "Not enough space on disk to save file.");
    EXPECT_EQ(FileDownloaderStatusCode::GetMessage(102),
              "Destination target file exists. Set OverwriteIfExists to true, if you want to enable file overwrites");
    // A code without a message gives an empty text rather than an error.
    EXPECT_EQ(FileDownloaderStatusCode::GetMessage(7), "");
}

TEST(FileDownload, AnswersEndTheRequestWithTheirStatus) {
    struct Case {
        const char* what;
        platform::FakeHttpResponse answer;
        int32_t status;
        bool saved;
    };
    // A refused connection has no HTTP status at all, only a failure text, and still ends as 400.
    platform::FakeHttpResponse refused;
    refused.failure = "Failed to connect to content.test port 80: Connection refused";
    // The client follows the Location, resolved against the same host, so the request reports the
    // status of the second answer and never the 302.
    platform::FakeHttpResponse moved = Answer(302);
    moved.headers.Add("Location", "/files/elsewhere.png");
    const Case cases[] = {
        {"ok", Answer(200, "png bytes", "image/png"), 0, true},
        {"not found", Answer(404, "no such file"), 400, false},
        {"busy", Answer(503, "try later"), 500, false},
        {"refused", refused, 400, false},
        {"redirected", moved, 0, true},
    };
    for (const Case& c : cases) {
        // Each case gets fresh folders; a file saved by an earlier case would otherwise make the
        // next request fail with 102.
        AssetsFixture f;
        f.StartEngine();
        f.fake->Script(Url, c.answer);
        f.fake->Script("http://content.test/files/elsewhere.png", Answer(200, "png bytes", "image/png"));
        auto r = Request();
        Seen seen(*r);
        r->StartDownload();
        f.Pump();
        EXPECT_TRUE(r->Completed()) << c.what;
        EXPECT_EQ(r->StatusCode(), c.status) << c.what << ": " << r->Error();
        // The outcome comes before Executed, in success and failure alike.
        EXPECT_EQ(seen.events, c.saved ? "SE" : "FE") << c.what;
        // The bodies of the 404 and 503 answers must not end up in the destination file.
        EXPECT_EQ(f.ReadData("files/card.png"), c.saved ? "png bytes" : "<missing>") << c.what;
        EXPECT_FALSE(f.DataExists("files/card.png.part")) << c.what;
    }
}

TEST(FileDownload, AnExistingDestinationFailsAtOnceWithoutAskingTheServerUnlessOverwriting) {
    AssetsFixture f;
    f.StartEngine();
    f.WriteData("files/card.png", "old");
    f.fake->Script(Url, Answer(200, "new"));
    auto kept = Request();
    Seen seen(*kept);
    kept->StartDownload();
    // Nothing has been pumped yet, so these events were raised inside StartDownload itself. The
    // empty queue and the request count of zero show that no transfer was even prepared.
    EXPECT_EQ(seen.events, "FE");
    EXPECT_EQ(kept->StatusCode(), 102);
    EXPECT_EQ(kept->Error(), "Destination target file (" + f.Data("files/card.png").string() +
                                 ") exists. Set OverwriteIfExists to true, if you want to enable file overwrites.");
    EXPECT_EQ(f.queued->Pending(), 0u);
    EXPECT_EQ(f.fake->RequestCount(Url), 0u);

    auto replaced = Request();
    // This must be set before the start, because that is when the destination is checked.
    replaced->OverwriteIfExists = true;
    replaced->StartDownload();
    f.Pump();
    EXPECT_EQ(replaced->StatusCode(), 0);
    EXPECT_EQ(f.ReadData("files/card.png"), "new");
}

TEST(FileDownload, ACancelEndsTheRequestOnceWith401AndLeavesNoFile) {
    AssetsFixture f;
    f.StartEngine();
    f.fake->Script(Url, Answer(200, "data"));
    auto r = Request();
    Seen seen(*r);
    r->StartDownload();
    // The worker is still waiting in the queue, so the cancel itself raises the events and sets
    // 401 without any transfer having run.
    r->CancelDownload();
    EXPECT_EQ(seen.events, "FE");
    EXPECT_EQ(r->StatusCode(), 401);
    EXPECT_EQ(r->Error(), "Request has been cancelled.");
    f.Pump();  // the transfer runs into the cancel and ends quietly
    // The worker has now run as well and must not add a second outcome.
    EXPECT_EQ(seen.events, "FE");
    EXPECT_FALSE(f.DataExists("files/card.png"));
    EXPECT_FALSE(f.DataExists("files/card.png.part"));
}

TEST(FileDownload, WriteFailuresTellAFullDiskFromOtherErrors) {
    struct Case {
        int err;
        int32_t status;
        const char* error;
    };
    // A full disk and an exhausted quota both mean there is no room, so they share 101; another
    // write error such as EIO gets the general 100.
    for (const Case& c : {Case{ENOSPC, 101, "There is no space on the disk to download the file"},
                          {EDQUOT, 101, "There is no space on the disk to download the file"},
                          {EIO, 100, "Unhandled IO exception during file download.\n"}}) {
        AssetsFixture f;
        f.StartEngine();
        // StartEngine installs a client with the fake server, so the failing one has to replace it
        // afterwards and before the request starts.
        platform::HttpClient::SetCurrent(std::make_shared<platform::HttpClient>(
            std::make_shared<FailingSinkTransport>(c.err), f.queued, std::make_shared<platform::InstantSleeper>()));
        auto r = Request();
        r->StartDownload();
        f.Pump();
        EXPECT_EQ(r->StatusCode(), c.status) << c.err;
        // Finding the text at position 0 makes this a test of the beginning only; whatever follows
        // the line break in the general message is left open.
        EXPECT_EQ(r->Error().rfind(c.error, 0), 0u) << r->Error();
        EXPECT_FALSE(f.DataExists("files/card.png.part"));
    }
}

TEST(FileDownload, OfflineDeviceFailsWithoutNetwork) {
    AssetsFixture f;
    f.StartEngine();
    platform::DeviceProfile offline;
    offline.online = false;
    // The fixture's constructor resets the profile, so going offline has to come after it. Its
    // destructor resets it again, which keeps later tests online.
    platform::DeviceProfile::SetCurrent(offline);
    // A good answer is ready, so the 400 can come only from the device being offline.
    f.fake->Script(Url, Answer(200, "data"));
    auto r = Request();
    r->StartDownload();
    f.Pump();
    EXPECT_EQ(r->StatusCode(), 400);
    EXPECT_EQ(f.fake->RequestCount(Url), 0u);
}

TEST(FileDownload, ProgressReachesTheMainThreadOncePerChangeAndTheHeadersStay) {
    AssetsFixture f;
    f.StartEngine();
    auto answer = Answer(200, std::string(1000, 'x'), "image/png; charset=binary");
    // 1000 bytes in pieces of 250 make four progress steps.
    answer.trickleBytes = 250;
    f.fake->Script(Url, answer);
    auto r = Request();
    r->DispatchEventsInMainThread = true;
    std::vector<float> seen;
    r->DownloadProgressChangedTo.Add([&](float p) { seen.push_back(p); });
    std::string order;
    r->DownloadProgressChanged.Add([&] { order += "p"; });
    r->Succeded.Add([&] { order += "S"; });
    r->StartDownload();
    // The workers finish the whole transfer before the single frame runs, yet each of the four
    // steps is still delivered, in order and ahead of the success.
    f.Pump();
    EXPECT_EQ(order, "ppppS");  // 25, 50, 75 and 100 %, then the success
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_FLOAT_EQ(r->DownloadProgress(), 1.0f);
    // The header was added as "Content-Type", so the lookup ignores case, and it still works after
    // the request has ended.
    EXPECT_EQ(r->ResponseHeaders().Value("content-type"), "image/png; charset=binary");
}

// Watchdog: real threads side by side on virtual time, so nothing waits and every run is the same.
TEST(FileDownload, TheWatchdogEndsASilentTransferButNotASteadyOne) {
    struct Case {
        const char* what;
        int64_t everyMs;   // between chunks; 0: a server that sends nothing
        int chunks;
        int32_t status;
    };
    // Time-out 1000 ms: more than two half-second waits without a chunk end it.
    const Case cases[] = {
        {"silent", 0, 0, 2},
        {"steady trickle", 400, 20, 0},
        {"each chunk restarts the count", 900, 8, 0},
        {"too slow", 1600, 3, 2},
    };
    for (const Case& c : cases) {
        // The fake server and the client share this sleeper, so the gaps between chunks and the
        // watchdog's waits pass on the same virtual clock.
        auto sleeper = std::make_shared<platform::VirtualSleeper>(2);
        AssetsFixture f(sleeper, std::make_shared<platform::SystemThreadStarter>());
        f.StartEngine();
        // Ten bytes per chunk give exactly the wanted number of chunks. The steady case sends 20
        // of them 400 ms apart, about 8 seconds in all, and succeeds with a 1000 ms time-out
        // because silence is counted, not total time. A gap of 1600 ms spans three half-second
        // waits and fails.
        auto answer = Answer(200, std::string(c.chunks * 10, 'x'));
        if (c.everyMs == 0) answer.stallAfterBytes = 0;
        answer.trickleBytes = 10;
        answer.trickleEveryMs = c.everyMs;
        f.fake->Script(Url, answer);
        auto r = Request("files/card.png", 1000);
        r->StartDownload();
        // Real threads do the work here, so the test waits for them instead of pumping.
        engine::WorkInFlight::WaitUntilIdle();
        EXPECT_EQ(r->StatusCode(), c.status) << c.what << ": " << r->Error();
        if (c.status == 2) {
            EXPECT_EQ(r->Error(), "Request timed out.");
        }
        EXPECT_EQ(f.DataExists("files/card.png"), c.status == 0) << c.what;
        EXPECT_FALSE(f.DataExists("files/card.png.part")) << c.what;
        if (c.everyMs == 0) {
            // The time-out allows 1000 / 500 = 2 silent waits, and the third ends the transfer at
            // 1500 ms. The integer division accepts any time from 1500 to 1999.
            EXPECT_EQ(sleeper->NowMs() / 500, 3) << "three silent waits";
        }
    }
}

TEST(FileDownload, CompletionAndTimeOutRacingRaiseExactlyOneOutcome) {
    // Which thread wins is not fixed, so the race is repeated and either result is accepted.
    for (int i = 0; i < 40; ++i) {
        AssetsFixture f(std::make_shared<platform::InstantSleeper>(), std::make_shared<platform::SystemThreadStarter>());
        f.StartEngine();
        auto answer = Answer(200, std::string(64, 'x'));
        answer.trickleBytes = 8;
        answer.trickleEveryMs = 1;
        f.fake->Script(Url, answer);
        auto r = Request("files/card.png", 1);  // no wait allowed: the watchdog fires at its first look
        Seen seen(*r);
        r->StartDownload();
        engine::WorkInFlight::WaitUntilIdle();
        // A text such as "SFE" or "SEFE" would mean that both sides had ended the request. The
        // branches below need one clear winner, so the test stops here otherwise.
        ASSERT_TRUE(seen.events == "SE" || seen.events == "FE") << seen.events;
        // Status and disk must agree with the event: success means 0 and all 64 bytes, a time-out
        // means 2 and no file. A mixture would show that the loser still changed something.
        if (seen.events == "SE") {
            EXPECT_EQ(r->StatusCode(), 0);
            EXPECT_EQ(f.ReadData("files/card.png"), std::string(64, 'x'));
        } else {
            EXPECT_EQ(r->StatusCode(), 2);
            EXPECT_FALSE(f.DataExists("files/card.png"));
        }
        EXPECT_FALSE(f.DataExists("files/card.png.part"));
    }
}

TEST(FileDownload, NamesFromUrlsNeverLeaveTheirFolder) {
    struct Case {
        const char* url;
        const char* name;
    };
    // The name is the last segment once query and fragment are cut off, and a backslash separates
    // segments too. Other characters become underscores byte by byte: "$" and the two bytes of the
    // accented letter give three. A percent sign is replaced, not decoded, so "%2e%2e" cannot turn
    // into "..". An empty name or one made of dots falls back to "file".
    const Case cases[] = {
        {"https://cdn.test/a/video1.mp4", "video1.mp4"},
        {"https://cdn.test/a/../../etc/passwd", "passwd"},
        {"https://cdn.test/a/%2e%2e", "_2e_2e"},
        {"https://cdn.test/..", "file"},
        {"https://cdn.test/.", "file"},
        {"https://cdn.test/", "file"},
        {"https://cdn.test", "file"},
        {"https://cdn.test/x.png?next=/../../y#frag", "x.png"},
        {"https://cdn.test/a\\..\\b", "b"},
        {"https://cdn.test/na me$\xC3\xA9.gif", "na_me___.gif"},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlFileName::Of(c.url), c.name) << c.url;
    // A name of 100 letters is cut to exactly the maximum length.
    EXPECT_EQ(UrlFileName::Of("https://cdn.test/" + std::string(100, 'a')).size(), UrlFileName::MaxLength);
    EXPECT_EQ(UrlFileName::WithoutExtension("https://cdn.test/video1.mp4"), "video1");
    EXPECT_EQ(UrlFileName::WithoutExtension("https://cdn.test/..."), "file");
    // A leading dot does not start an extension; otherwise nothing would be left of the name.
    EXPECT_EQ(UrlFileName::WithoutExtension("https://cdn.test/.hidden"), ".hidden");

    AssetsFixture f;
    f.StartEngine();
    f.fake->Script("https://cdn.test/a/../../secret", Answer(200, "x"));
    // Without a relative path the request takes the name from the URL, so the ".." segments have
    // no effect and the file lands directly in the data folder.
    auto r = std::make_shared<FileDownloadRequest>("https://cdn.test/a/../../secret", TargetDirectory::PersistentDataPath);
    EXPECT_EQ(r->DestinationPath(), f.Data("secret").string());
    r->StartDownload();
    f.Pump();
    EXPECT_EQ(f.ReadData("secret"), "x");
}
