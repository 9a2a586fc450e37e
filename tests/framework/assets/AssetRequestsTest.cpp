/*
 * Checks how one asset is fetched, stored and turned into a texture, without the service that
 * chooses between resources. The first tests cover two plain mappings, of status codes and of
 * media types. Most of the others script an answer for one URL in a fake HTTP layer, start a
 * request and call Pump, then compare callbacks, status and files on disk. The engine is started
 * before any request is made, and a file and its .meta are checked together, because the meta is
 * what describes the stored data.
 */
#include <gtest/gtest.h>

#include "AssetsTestSupport.h"
#include "framework/assets/AssetFileDownloadRequest.h"
#include "framework/assets/AssetsRequestStatusCode.h"
#include "framework/assets/AssetsResourcesLoader.h"
#include "framework/assets/Cache.h"
#include "framework/assets/TextureRequest.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/Exceptions.h"

using namespace assetstest;
using namespace Strova::Assets;
using engine::Console;
using engine::LogLevel;
using Strova::Utility::TargetDirectory;

namespace {
// The address has no extension, so one that appears on a stored file came from the content type of
// the answer.
constexpr const char* Url = "http://content.test/ads/banner";

// Builds the request without starting it, so a test can look at the disk or pass callbacks at the
// start. The 2 comes back as fileVersion in the expected metas.
std::shared_ptr<AssetFileDownloadRequest> Download(const std::string& path, bool appendExtension = true) {
    return std::make_shared<AssetFileDownloadRequest>(Url, path, 2, 0, appendExtension);
}
}  // namespace

TEST(AssetsRequestStatusCode, MapsFileDownloadStatusesAndHasItsMessages) {
    struct Case {
        int32_t file, asset;
    };
    // Most listed codes pass through unchanged, but 2 becomes 1 and 102 becomes 100. A code
    // outside the known ones, such as 42, also ends as 1, so it cannot be mistaken for success,
    // which is 0.
    for (const Case& c : {Case{0, 0}, {1, 1}, {2, 1}, {100, 100}, {101, 101}, {102, 100}, {400, 400}, {401, 401}, {500, 500}, {42, 1}})
        EXPECT_EQ(AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(c.file), c.asset) << c.file;
    EXPECT_EQ(AssetsRequestStatusCode::GetMessage(402), "Already downloading the assets resource by another request.");
    EXPECT_EQ(AssetsRequestStatusCode::GetMessage(499), "Client closed the request.");
    // A code without a text of its own gives an empty string.
    EXPECT_EQ(AssetsRequestStatusCode::GetMessage(3), "");
}

TEST(AssetFileDownloadRequest, ContentTypeNamesTheExtensionByItsMediaType) {
    struct Case {
        const char* type;
        const char* extension;
    };
    // Letter case, outer spaces and anything after a semicolon are ignored, so " IMAGE/PNG " gives
    // .png. What remains must match as a whole: image/pngx gives no extension although it begins
    // with image/png.
    for (const Case& c : {Case{"video/mp4", ".mp4"}, {"text/html; charset=utf-8", ".html"}, {" IMAGE/PNG ", ".png"},
                          {"image/gif", ".gif"}, {"image/jpg", ".jpg"}, {"image/jpeg;q=1", ".jpg"},
                          {"application/octet-stream", ""}, {"", ""}, {"image/pngx", ""}, {"video/mp4x;", ""}})
        EXPECT_EQ(AssetFileDownloadRequest::ExtensionForContentType(c.type), c.extension) << c.type;
}

TEST(AssetFileDownloadRequest, NamesTheFileByTheServersTypeAndWritesItsMeta) {
    struct Case {
        const char* what;
        const char* contentType;
        bool appendExtension;
        const char* dataPath;
        const char* meta;
    };
    // An unknown or absent type leaves the file name bare. With appendExtension false even
    // image/png yields an empty fileExtension, so the meta still agrees with the name on disk.
    const Case cases[] = {
        {"jpeg", "image/jpeg", true, "Temp/banner_1.jpg", R"({"fileVersion":2,"mimeType":"image/jpeg","fileExtension":".jpg"})"},
        {"unknown type", "application/x-thing", true, "Temp/banner_1", R"({"fileVersion":2,"mimeType":"application/x-thing","fileExtension":""})"},
        {"no type", nullptr, true, "Temp/banner_1", R"({"fileVersion":2,"mimeType":"","fileExtension":""})"},
        {"named resource", "image/png", false, "Temp/banner_1", R"({"fileVersion":2,"mimeType":"image/png","fileExtension":""})"},
    };
    for (const Case& c : cases) {
        AssetsFixture f;
        f.StartEngine();
        f.fake->Script(Url, Answer(200, "bytes", c.contentType ? c.contentType : ""));
        auto d = Download("Temp/banner_1", c.appendExtension);
        std::shared_ptr<IAssetFileDownloadRequest> succeeded;
        d->StartDownload({}, [&](auto r) { succeeded = r; }, {});
        f.Pump();
        ASSERT_TRUE(succeeded) << c.what;
        EXPECT_TRUE(d->IsSuccessful());
        EXPECT_EQ(d->StatusCode(), 0);
        EXPECT_EQ(d->DestinationPath(), f.Data(c.dataPath).string()) << c.what;
        EXPECT_EQ(f.ReadData(c.dataPath), "bytes") << c.what;
        // The meta sits at the base path whatever extension the data received. A reader can
        // therefore find banner_1.meta first and add its fileExtension, .jpg for instance, to
        // reach banner_1.jpg.
        EXPECT_EQ(f.ReadData("Temp/banner_1.meta"), c.meta) << c.what;
    }
}

TEST(AssetFileDownloadRequest, ReplacesAnOlderCopyAndNeverTrustsAStaleMetaMeanwhile) {
    AssetsFixture f;
    f.StartEngine();
    f.WriteData("Temp/banner_1.png", "old");
    f.WriteData("Temp/banner_1.meta", AssetMetadata{1, "image/png", ".png"}.ToJson());
    f.fake->Script(Url, Answer(200, "new", "image/png"));
    auto d = Download("Temp/banner_1");
    // The two checks that follow must run before Pump, which completes the transfer and writes a
    // new meta.
    d->StartDownload();
    // Started: the old copy is no longer offered as a cached one.
    EXPECT_FALSE(f.DataExists("Temp/banner_1.meta"));
    EXPECT_FALSE(Cache::GetCachedFilePathForUrl(Url, 1).path);
    f.Pump();
    EXPECT_TRUE(d->IsSuccessful());
    EXPECT_EQ(f.ReadData("Temp/banner_1.png"), "new");
    EXPECT_FALSE(f.DataExists("Temp/banner_1"));

    // A failed download leaves neither data nor meta.
    f.fake->Clear();
    f.fake->Script(Url, Answer(503, "busy"));
    auto failed = Download("Temp/banner_1");
    bool called = false;
    failed->StartDownload({}, {}, [&](auto r) {
        called = true;
        // The server's 503 is reported as 500, not as the raw HTTP code.
        EXPECT_EQ(r->StatusCode(), 500);
    });
    f.Pump();
    EXPECT_TRUE(called);
    EXPECT_FALSE(f.DataExists("Temp/banner_1"));
    // This .png came from the successful download above; a failed replacement does not bring the
    // previous copy back.
    EXPECT_FALSE(f.DataExists("Temp/banner_1.png"));
    EXPECT_FALSE(f.DataExists("Temp/banner_1.meta"));

    auto twice = Download("Temp/x");
    twice->StartDownload();
    // A request can be started once. The second call logs an error instead of beginning another
    // transfer.
    twice->StartDownload();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "The download process has already been started"));
    f.Pump();
}

TEST(AssetRequest, TexturesLoadOnlyFromRealImages) {
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
    };
    // The 4097 by 1 image is a genuine PNG, so its size alone makes it fail.
    const Case cases[] = {
        {"png", AssetsFixture::Png(3, 2), true},
        {"empty", "", false},
        {"not an image", "<html>nope</html>", false},
        {"too large", AssetsFixture::Png(4097, 1), false},
    };
    for (const Case& c : cases) {
        AssetsFixture f;
        f.StartEngine();
        f.WriteData("AssetBundles/card", c.bytes);
        auto r = std::make_shared<TextureRequest>();
        int finished = 0;
        // The handler is added before the load because loading from a file finishes inside the
        // call, with no Pump needed.
        r->Finished().Add([&](ITextureRequest&) { ++finished; });
        AssetsResourcesLoader::LoadResourceFromFile(r, "AssetBundles/card", TargetDirectory::PersistentDataPath);
        EXPECT_EQ(finished, 1) << c.what;
        EXPECT_TRUE(r->IsDone());
        EXPECT_EQ(r->IsSuccessful(), c.loads) << c.what;
        if (c.loads) {
            ASSERT_TRUE(r->LoadedTexture());
            EXPECT_EQ(r->LoadedTexture()->Width(), 3);
            EXPECT_EQ(r->StatusCode(), 0);
        } else {
            EXPECT_FALSE(r->LoadedTexture());
            // Here 200 means that the file could not be loaded; it is not the HTTP code for
            // success.
            EXPECT_EQ(r->StatusCode(), 200);
            EXPECT_EQ(r->Error(), "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.");
        }
    }
}

TEST(AssetRequest, DownloadFailuresCarryTheirStatusAndACancelFinishesOnceWith499) {
    struct Case {
        const char* what;
        platform::FakeHttpResponse answer;
        int32_t status;
    };
    platform::FakeHttpResponse stalled = Answer(200, "xx");
    // The body has two bytes and the answer stops after one, so the transfer cannot complete by
    // itself and ends with status 1.
    stalled.stallAfterBytes = 1;
    const Case cases[] = {{"not found", Answer(404), 400}, {"server error", Answer(503), 500}, {"stalled", stalled, 1}};
    for (const Case& c : cases) {
        // A stall needs the transfer and its watchdog side by side: real threads on virtual time.
        const bool stalls = c.answer.stallAfterBytes >= 0;
        auto sleeper = std::make_shared<platform::VirtualSleeper>(2);
        auto fixture = stalls ? std::make_unique<AssetsFixture>(sleeper, std::make_shared<platform::SystemThreadStarter>())
                              : std::make_unique<AssetsFixture>();
        AssetsFixture& f = *fixture;
        f.StartEngine();
        f.fake->Script(Url, c.answer);
        auto r = std::make_shared<TextureRequest>();
        AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(r, "Temp/banner_1", Url, 1, 1000);
        EXPECT_EQ(r->State(), AssetRequestState::Downloading);
        // With real threads the result must exist before Pump is called, otherwise Pump could run
        // too early to deliver it.
        if (stalls) engine::WorkInFlight::WaitUntilIdle();
        f.Pump();
        EXPECT_TRUE(r->IsDone()) << c.what;
        EXPECT_EQ(r->StatusCode(), c.status) << c.what << ": " << r->Error();
        EXPECT_FALSE(f.DataExists("Temp/banner_1")) << c.what;
    }

    AssetsFixture f;
    f.StartEngine();
    f.fake->Script(Url, Answer(200, AssetsFixture::Png(), "image/png"));
    auto r = std::make_shared<TextureRequest>();
    std::vector<int32_t> finished;
    // Each finish adds an entry, so a second one would show whatever its status.
    r->Finished().Add([&](ITextureRequest& t) { finished.push_back(t.StatusCode()); });
    AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(r, "Temp/banner_1", Url, 1, 1000);
    r->CancelDownload();
    EXPECT_EQ(finished, std::vector<int32_t>{499});
    EXPECT_EQ(r->Error(), "Client closed the request.");
    // The scripted answer is a good image that would have loaded; after the cancel it must bring
    // neither another finish nor files.
    f.Pump();
    EXPECT_EQ(finished, std::vector<int32_t>{499});
    EXPECT_FALSE(f.DataExists("Temp/banner_1.png"));
    EXPECT_FALSE(f.DataExists("Temp/banner_1.meta"));
    Console::ClearCaptured();
    r->CancelDownload();  // not downloading any more: only said
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "Cannot cancel request which is currently not downloading file."));
    EXPECT_EQ(finished.size(), 1u);
}

TEST(AssetRequest, AnUnsupportedRequestTypeIsACallerError) {
    AssetsFixture f;
    f.StartEngine();
    f.WriteData("AssetBundles/card", "x");
    // The file exists, so the exception concerns the plain AssetRequest type and not a missing
    // resource.
    auto r = std::make_shared<AssetRequest>();
    Strova::Exceptions::Initialize(std::nullopt);  // throwing
    EXPECT_THROW(AssetsResourcesLoader::LoadResourceFromFile(r, "AssetBundles/card", TargetDirectory::PersistentDataPath),
                 Strova::ArgumentException);
    // The refusal leaves the request Idle rather than stuck in Loading.
    EXPECT_EQ(r->State(), AssetRequestState::Idle);
}
