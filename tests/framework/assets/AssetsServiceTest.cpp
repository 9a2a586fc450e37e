/*
 * Exercises the assets service as a whole: which copy of a resource it picks, what it downloads,
 * where it stores it and how requests end. Tests start the service from the JSON in Node and
 * script server answers, then call Pump to let downloads finish or Step the engine to advance a
 * bundle load. Declared resources are cached under AssetBundles by identifier and variant, and
 * downloads by URL under Temp, with a .meta holding the version. Starting the service also cleans
 * the cache, so files that the cleanup should see must be written before StartService.
 */
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include "AssetsTestSupport.h"
#include "engine/AssetBundle.h"
#include "framework/assets/AssetsResourcesLoader.h"
#include "framework/assets/AssetsUtility.h"
#include "framework/assets/Cache.h"
#include "framework/assets/IAssetFileDownloadRequest.h"
#include "framework/assets/IBundleRequest.h"
#include "framework/assets/ITextureRequest.h"
#include "framework/core/ExceptionTypes.h"

using namespace assetstest;
using namespace Strova::Assets;
using engine::Console;
using engine::LogLevel;

namespace {
// Must equal the url of serverConfig in Node: expected addresses are this text, a slash and the
// serverRelativePath.
constexpr const char* Server = "http://content.test/assets";

// "card": variants sd (shipped as card_sd.png, version 3) and hd (legacy path legacy/card_hd.png);
// "logo": no variants; "pack": a bundle named "pack".
const char* Node = R"({
  "timeout": 1000, "temporaryResourcesRetention": 7, "serverConfig": {"url": "http://content.test/assets"},
  "resources": [
    {"identifier": "card", "variants": [
      {"identifier": "sd", "requiredVersion": 2, "serverRelativePath": "cards/sd.png", "streamingAssetsPath": "card_sd.png", "versionInStreamingAssets": 3},
      {"identifier": "hd", "requiredVersion": 2, "serverRelativePath": "legacy/card_hd.png"}]},
    {"identifier": "logo", "defaultVariant": {"requiredVersion": 1, "serverRelativePath": "logo.png",
      "customServerConfig": {"url": "http://other.test/"}}},
    {"identifier": "pack", "defaultVariant": {"resourceName": "pack", "serverRelativePath": "pack.tar"}}
  ]})";

// Builds a ustar archive in memory, holding a bundle.json that carries the bundle's name and one
// PNG. A non-zero filler adds a third entry of that many bytes, to make loading take several
// frames.
std::string Tar(const std::string& name, size_t filler = 0) {
    std::string out;
    archive* a = archive_write_new();
    archive_write_set_format_ustar(a);
    // The archive is written into this fixed buffer, so headers, padding and data must fit in 8
    // MiB. The largest use here asks for 3 << 20 bytes of filler, which is 3 MiB.
    std::vector<char> buffer(8 << 20);
    size_t used = 0;
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    auto add = [&](const std::string& path, const std::string& data) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, path.c_str());
        // The size is part of the entry header, so it has to be set before archive_write_header.
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_write_header(a, e);
        archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    };
    add("bundle.json", "{\"name\":\"" + name + "\"}");
    add("images/card.png", AssetsFixture::Png());
    if (filler) add("filler.bin", std::string(filler, 'f'));
    // Closing writes the remaining blocks and the end of the archive, so used is final only after
    // this call.
    archive_write_close(a);
    archive_write_free(a);
    return std::string(buffer.data(), used);
}

// The mime type stays empty because the tests that use this depend only on version and extension.
std::string Meta(uint32_t version, const char* extension = "") { return AssetMetadata{version, "", extension}.ToJson(); }
}  // namespace

TEST(AssetsService, VariantSelectionAndItsArgumentErrors) {
    AssetsFixture f;
    auto s = f.StartService(Node);
    ASSERT_TRUE(s);
    EXPECT_EQ(Strova::Core::Assets(), std::static_pointer_cast<IAssetsService>(s));
    // Turns a thrown ArgumentException into its text. A call that does not throw gives "<no
    // error>", which matches none of the expected messages, so the comparison fails.
    auto message = [&](auto call) {
        try {
            call();
        } catch (const Strova::ArgumentException& e) {
            return std::string(e.what());
        }
        return std::string("<no error>");
    };
    // card has the variants sd and hd, and no default has been registered yet, so a call without a
    // variant name cannot be resolved.
    EXPECT_EQ(message([&] { s->IsResourceUpToDate("card"); }),
              "Resource with identifier \"card\" contains at least one variant. None from default variants were found. Use "
              "GetVariant with variantName instead.");
    EXPECT_EQ(message([&] { s->IsResourceUpToDate("nope"); }), "Could not find resource named \"nope\" in Assets config.");
    EXPECT_EQ(message([&] { s->IsResourceUpToDate("card", "xl"); }),
              "Variant with identifier \"xl\" does not exist in \"card\" resource.");
    // From here on card without a variant means hd. logo has no variants, so its path has no
    // variant part, and an empty variant name is accepted like none.
    s->AddDefaultVariant("hd");
    EXPECT_EQ(s->GetDefaultVariants(), std::vector<std::string>{"hd"});
    EXPECT_EQ(s->GetCachedResourcePath("card"), f.Data("AssetBundles/card/hd").string());
    EXPECT_EQ(s->GetCachedResourcePath("logo"), f.Data("AssetBundles/logo").string());
    EXPECT_EQ(s->GetCachedResourcePath("logo", ""), f.Data("AssetBundles/logo").string());
}

TEST(AssetsService, CallerErrorsAreOnlyLoggedWhenTheSwitchSaysSo) {
    AssetsFixture f;
    // With false, a caller error is logged with a prefix instead of thrown, and LoadTexture
    // returns an empty pointer that the caller must check.
    auto s = f.StartService(Node, false);
    EXPECT_FALSE(s->LoadTexture("nope"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error,
                                     "Exception has not been thrown! Could not find resource named \"nope\" in Assets config."));
    // Naming card without a variant is a caller error too; with throwing switched off the answer
    // is simply false.
    EXPECT_FALSE(s->IsDownloadingResource("card"));
}

TEST(AssetsService, LoadsFromStreamingAssetsThenTheLegacyPlaceThenTheCacheThenTheServer) {
    AssetsFixture f;
    // The shipped image is 5 pixels wide and the server's is 3, so the loaded width tells which
    // source was used.
    f.WriteResource("StreamingAssets/card_sd.png", AssetsFixture::Png(5, 5));
    auto s = f.StartService(Node);

    auto shipped = s->LoadTexture("card", "sd");
    EXPECT_TRUE(shipped->IsSuccessful());
    EXPECT_EQ(shipped->LoadedTexture()->Width(), 5);
    // Node requires version 2 of sd and ships version 3. That satisfies the requirement, so the
    // copy is used, but being higher brings this warning.
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning,
                                     "Resource \"card\" variant \"sd\" version in streaming assets is higher than required. It "
                                     "can cause unexpected error in future updates."));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Loading resource \"card\" variant \"sd\" from streaming assets..."));

    // An up-to-date copy at the old place moves to the variant's own path.
    f.WriteData("AssetBundles/legacy/card_hd.png", AssetsFixture::Png(4, 4));
    // At the old place the meta's name is the full file name plus .meta, and its version 2 meets
    // the requiredVersion of hd.
    f.WriteData("AssetBundles/legacy/card_hd.png.meta", Meta(2));
    auto legacy = s->LoadTexture("card", "hd");
    EXPECT_TRUE(legacy->IsSuccessful());
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Moving resource \"card\" variant \"hd\" to the new path..."));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Loading resource \"card\" variant \"hd\" from local cache..."));
    EXPECT_TRUE(f.DataExists("AssetBundles/card/hd"));
    EXPECT_TRUE(f.DataExists("AssetBundles/card/hd.meta"));
    EXPECT_FALSE(f.DataExists("AssetBundles/legacy/card_hd.png"));
    // Both loads so far were served from local files.
    EXPECT_EQ(f.fake->Requests().size(), 0u);

    // Nothing usable anywhere: the server, at the variant's path, with no extension appended.
    f.fake->Script("http://other.test/logo.png", Answer(200, AssetsFixture::Png(3, 3), "image/png"));
    std::vector<float> progress;
    int ended = 0;
    // logo has its own server, whose url already ends with a slash; the address requested still
    // has just one slash before logo.png.
    auto remote = s->LoadTexture("logo", std::nullopt, [&](ITextureRequest&) { ++ended; },
                                 [&](ITextureRequest& r) { progress.push_back(r.Progress()); });
    EXPECT_EQ(remote->State(), AssetRequestState::Downloading);
    EXPECT_TRUE(s->IsDownloadingResource("logo"));
    // The download the service tracks and the texture request the caller holds are one object, so
    // the pointer is cast to the common interface before comparing.
    EXPECT_EQ(s->GetCurrentDownloadRequest("logo").get(), dynamic_cast<IAssetRequest*>(remote.get()));
    f.Pump();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(remote->IsSuccessful()) << remote->Error();
    EXPECT_EQ(remote->LoadedTexture()->Width(), 3);
    EXPECT_FALSE(s->IsDownloadingResource("logo"));
    // The mime type is recorded but the extension stays empty, because a declared resource keeps
    // the bare path that GetCachedResourcePath returns.
    EXPECT_EQ(f.ReadData("AssetBundles/logo.meta"), R"({"fileVersion":1,"mimeType":"image/png","fileExtension":""})");
    EXPECT_TRUE(s->IsResourceUpToDate("logo"));
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST(AssetsService, ASecondDownloadOfAVariantIsRefusedWith402) {
    AssetsFixture f;
    auto s = f.StartService(Node);
    f.fake->Script(std::string(Server) + "/legacy/card_hd.png", Answer(200, AssetsFixture::Png()));
    auto first = s->LoadTexture("card", "hd");
    // Pump has not run, so the first download is still active. The second request finishes inside
    // the call with 402; it does not wait for the first or share its result.
    auto second = s->LoadTexture("card", "hd");
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(second->StatusCode(), 402);
    EXPECT_EQ(second->Error(),
              "Another request is already downloading the resource variant. Check if any request is downloading the variant "
              "before starting the download. ");
    std::shared_ptr<IAssetFileDownloadRequest> refused;
    // For a plain download the refusal arrives through the failure callback, again before Pump,
    // with a request that is done but not successful.
    s->DownloadResource("card", "hd", {}, {}, [&](auto r) { refused = r; });
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->IsDone());
    EXPECT_FALSE(refused->IsSuccessful());
    f.Pump();
    EXPECT_TRUE(first->IsSuccessful());
    // A single request reached the server, so neither refused call caused traffic or disturbed the
    // first.
    EXPECT_EQ(f.fake->RequestCount(std::string(Server) + "/legacy/card_hd.png"), 1u);
}

TEST(AssetsService, DownloadsWithoutLoadingAndAnswersAtOnceWhenUpToDate) {
    AssetsFixture f;
    auto s = f.StartService(Node);
    // These bytes are no image, yet the download succeeds, since DownloadResource stores data
    // without decoding it.
    f.fake->Script("http://other.test/logo.png", Answer(200, "logo bytes", "application/octet-stream"));
    std::vector<float> progress;
    std::shared_ptr<IAssetFileDownloadRequest> done;
    s->DownloadResource("logo", std::nullopt, [&](float p) { progress.push_back(p); }, [&](auto r) { done = r; });
    EXPECT_TRUE(s->IsDownloadingResource("logo"));
    f.Pump();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->IsSuccessful());
    EXPECT_EQ(f.ReadData("AssetBundles/logo"), "logo bytes");
    EXPECT_FALSE(s->IsDownloadingResource("logo"));

    progress.clear();
    done.reset();
    // The stored meta now meets requiredVersion 1, so the success callback runs inside the call,
    // without Pump. It receives a request that points at the cached file.
    s->DownloadResource("logo", std::nullopt, [&](float p) { progress.push_back(p); }, [&](auto r) { done = r; });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->DestinationPath(), f.Data("AssetBundles/logo").string());
    // An up-to-date resource reports full progress twice, so a progress handler must tolerate
    // repeated values.
    EXPECT_EQ(progress, (std::vector<float>{1, 1}));
    EXPECT_EQ(f.fake->RequestCount("http://other.test/logo.png"), 1u);

    // Data and meta go together; a meta left alone would describe a file that no longer exists.
    s->DeleteCachedResource("logo");
    EXPECT_FALSE(f.DataExists("AssetBundles/logo"));
    EXPECT_FALSE(f.DataExists("AssetBundles/logo.meta"));
}

TEST(AssetsService, TheDeviceProfilesContentServerReplacesTheConfiguredOneButNotAVariantsOwn) {
    AssetsFixture f;
    platform::DeviceProfile profile;
    profile.peers.contentServer = "http://127.0.0.1:9/mirror/";
    // Set before StartService, so the service starts with the mirror already in place.
    platform::DeviceProfile::SetCurrent(profile);
    auto s = f.StartService(Node);
    // No answers are scripted for these downloads, because the test only counts which addresses
    // were asked for.
    s->DownloadResource("card", "hd");
    s->DownloadResource("logo");
    f.Pump();
    // Only the server part changes: the mirror's url is joined with the same relative path,
    // legacy/card_hd.png.
    EXPECT_EQ(f.fake->RequestCount("http://127.0.0.1:9/mirror/legacy/card_hd.png"), 1u);
    EXPECT_EQ(f.fake->RequestCount("http://other.test/logo.png"), 1u);
}

TEST(AssetsService, TemporaryResourcesByUrl) {
    AssetsFixture f;
    auto s = f.StartService(Node);
    bool failedWithNone = false;
    float reported = 0;
    // An empty url fails inside the call. The failure callback gets a null request, so a handler
    // must check it before use, and progress still reaches 1.
    s->DownloadTemporaryResource("", 1, [&](float p) { reported = p; }, {}, [&](auto r) { failedWithNone = !r; });
    EXPECT_TRUE(failedWithNone);
    EXPECT_EQ(reported, 1.0f);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Invalid url ``."));

    const std::string url = "http://content.test/ads/video1.mp4";
    // The stored name is the URL's file name without its extension, followed by a hash of the URL,
    // which keeps equal file names from different addresses apart. The .mp4 is added only once the
    // content type is known.
    const std::string base = "Temp/video1_" + std::to_string(AssetsUtility::UrlHash(url));
    f.fake->Script(url, Answer(200, "video", "video/mp4"));
    EXPECT_FALSE(s->GetCachedTemporaryResourcePath(url));
    std::shared_ptr<IAssetFileDownloadRequest> done;
    s->DownloadTemporaryResource(url, 1, {}, [&](auto r) { done = r; });
    f.Pump();
    ASSERT_TRUE(done);
    EXPECT_EQ(f.ReadData(base + ".mp4"), "video");
    EXPECT_EQ(f.ReadData(base + ".meta"), R"({"fileVersion":1,"mimeType":"video/mp4","fileExtension":".mp4"})");
    EXPECT_TRUE(s->IsTemporaryResourceUpToDate(url, 1));
    // A stored version 1 is too old for a caller that needs 2.
    EXPECT_FALSE(s->IsTemporaryResourceUpToDate(url, 2));
    EXPECT_EQ(s->GetCachedTemporaryResourcePath(url), f.Data(base + ".mp4").string());

    // Asked for a newer version: downloaded again to the base path, found again afterwards.
    f.fake->Clear();
    f.fake->Script(url, Answer(200, "video v2", "video/mp4"));
    // The version is not part of the file name, so version 2 replaces version 1 at the same base
    // path.
    s->DownloadTemporaryResource(url, 2);
    f.Pump();
    EXPECT_EQ(f.ReadData(base + ".mp4"), "video v2");
    EXPECT_TRUE(s->IsTemporaryResourceUpToDate(url, 2));

    const std::string image = "http://content.test/ads/banner.png";
    f.fake->Script(image, Answer(200, AssetsFixture::Png(), "image/png"));
    auto downloaded = s->LoadTemporaryTexture(image, 1);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Will download resource '" + image + "' from remote server."));
    f.Pump();
    EXPECT_TRUE(downloaded->IsSuccessful()) << downloaded->Error();
    // The image is in the cache after the Pump above, so this load succeeds inside the call.
    auto cached = s->LoadTemporaryTexture(image, 1);
    EXPECT_TRUE(cached->IsSuccessful());
    // The expected text stops before the hash, as HasCaptured accepts a part of the logged
    // message.
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Will load resource '" + image + "' from local cache under path 'Temp/banner_"));
    s->DeleteTemporaryResource(url);
    EXPECT_FALSE(f.DataExists(base + ".mp4"));
    EXPECT_FALSE(f.DataExists(base + ".meta"));
}

TEST(AssetsService, CancellingAndStoppingEndDownloadsWith499Once) {
    AssetsFixture f;
    auto s = f.StartService(Node);
    // With no active download a cancel only warns, and the text names the variant when one was
    // given.
    s->CancelDownload("logo");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "There is no asset download request being active for the resource: logo."));
    s->CancelDownload("card", "hd");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning,
                                     "There is no asset download request being active for the resource: card with variant hd."));

    // Both answers are valid images, so a 499 below can come only from the cancel or from the
    // shutdown.
    f.fake->Script("http://other.test/logo.png", Answer(200, AssetsFixture::Png()));
    f.fake->Script(std::string(Server) + "/legacy/card_hd.png", Answer(200, AssetsFixture::Png()));
    int logoEnded = 0, cardEnded = 0;
    auto logo = s->LoadTexture("logo", std::nullopt, [&](ITextureRequest&) { ++logoEnded; });
    auto card = s->LoadTexture("card", "hd", [&](ITextureRequest&) { ++cardEnded; });
    s->CancelDownload("logo");
    EXPECT_EQ(logo->StatusCode(), 499);
    EXPECT_FALSE(s->IsDownloadingResource("logo"));
    Strova::Core::ShutDown(true);  // stopping the service cancels what still runs
    EXPECT_EQ(card->StatusCode(), 499);
    // Pumping after the shutdown gives late answers a chance to arrive; the counters must stay at
    // 1 and no files may appear.
    f.Pump();
    EXPECT_EQ(logoEnded, 1);
    EXPECT_EQ(cardEnded, 1);
    EXPECT_FALSE(f.DataExists("AssetBundles/logo"));
    EXPECT_FALSE(f.DataExists("AssetBundles/card/hd"));
}

TEST(AssetsService, StartUpCleanupRemovesWhatIsUndeclaredUnusedOrUnfinished) {
    AssetsFixture f;
    // Only the engine runs while the files are laid out; the service follows later, since its
    // start performs the cleanup.
    f.StartEngine();
    const engine::DateTime now = Cache::NowUtc();
    f.WriteData("AssetBundles/logo", "kept");
    f.WriteData("AssetBundles/logo.meta", Meta(1));
    // Node does not declare this path, so the data, its meta and the emptied folder are all
    // removed.
    f.WriteData("AssetBundles/old/thing.png", "undeclared");
    f.WriteData("AssetBundles/old/thing.meta", Meta(1, ".png"));
    f.WriteData("AssetBundles/torn", "x");
    // torn is undeclared as well and differs from old/thing.png in its cut-off JSON, which is what
    // keeps it from being removed.
    f.WriteData("AssetBundles/torn.meta", "{\"fileV");
    // hd is a declared variant, but its unfinished .part file is removed all the same.
    f.WriteData("AssetBundles/card/hd.part", "partial");
    // Node keeps temporary files for 7 days, so an age of 6 days stays inside the limit and 8 days
    // goes beyond it.
    for (int days : {6, 8}) {
        const std::string name = "Temp/ad" + std::to_string(days) + "_1";
        f.WriteData(name, "ad");
        f.WriteData(name + ".meta", Meta(1));
        // The access time is set on the data file, after the writes, which could otherwise renew
        // it.
        Cache::SetLastAccessTimeToFile(name, now.AddDays(-days));
    }
    auto s = f.StartService(Node);
    EXPECT_TRUE(f.DataExists("AssetBundles/logo"));
    EXPECT_FALSE(f.DataExists("AssetBundles/old"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Removed undefined assets resource from the cache: AssetBundles/old/thing.png"));
    EXPECT_TRUE(f.DataExists("AssetBundles/torn"));  // an unreadable meta is passed over
    EXPECT_FALSE(f.DataExists("AssetBundles/card/hd.part"));
    EXPECT_TRUE(f.DataExists("Temp/ad6_1"));
    EXPECT_FALSE(f.DataExists("Temp/ad8_1"));
    EXPECT_FALSE(f.DataExists("Temp/ad8_1.meta"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Removed unused assets temporary file from the cache: Temp/ad8_1"));
    EXPECT_TRUE(f.DataExists("Temp"));  // parents of temporary files stay

    // Another retention: one day.
    Strova::Core::ShutDown(true);
    f.Restart();
    // The cached files outlive the restart, and with a retention of 1 day the file unused for 6
    // days now goes. The searched text must match Node exactly, spaces included: if find fails,
    // replace throws std::out_of_range.
    f.StartService(std::string(Node).replace(std::string(Node).find("\"temporaryResourcesRetention\": 7"),
                                              std::string("\"temporaryResourcesRetention\": 7").size(),
                                              "\"temporaryResourcesRetention\": 1"));
    EXPECT_FALSE(f.DataExists("Temp/ad6_1"));
}

TEST(AssetsService, BundlesLoadOverFramesOnceByNameAndEndWhenTheFrameworkStops) {
    AssetsFixture f;
    auto s = f.StartService(Node);
    f.WriteData("AssetBundles/pack", Tar("pack", 3 << 20));
    // Node gives pack no requiredVersion, and a meta of version 1 is enough for the cached copy to
    // be used.
    f.WriteData("AssetBundles/pack.meta", Meta(1));
    std::vector<float> progress;
    auto first = s->LoadBundle("pack", std::nullopt, {}, [&](IBundleRequest& r) { progress.push_back(r.Progress()); });
    EXPECT_EQ(first->State(), AssetRequestState::Loading);
    // The limit of ten steps makes a load that never ends fail the test instead of hanging it.
    for (int i = 0; i < 10 && !first->IsDone(); ++i) f.Engine().Step();
    ASSERT_TRUE(first->IsSuccessful()) << first->Error();
    ASSERT_TRUE(first->Bundle());
    EXPECT_EQ(first->Bundle()->Name(), "pack");
    EXPECT_TRUE(first->Bundle()->LoadTexture("images/card.png"));
    // Several reports in rising order show that the work was spread out and that progress never
    // falls back.
    EXPECT_GE(progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // Loaded already under its resource name: handed over from memory.
    auto again = s->LoadBundle("pack");
    // No Step is needed here. Both requests hold the same bundle object, so unloading it through
    // one affects the other.
    EXPECT_TRUE(again->IsSuccessful());
    EXPECT_EQ(again->Bundle(), first->Bundle());
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Loading asset bundle \"pack\" from memory..."));

    // A bundle of a name loaded already, read from another file: refused.
    f.WriteData("Temp/copy_1", Tar("pack"));
    f.WriteData("Temp/copy_1.meta", Meta(1));
    auto copy = std::make_shared<BundleRequest>();
    // Calling the loader directly bypasses the service's lookup in memory. The file is named
    // copy_1, but its bundle.json says pack, and that inner name is what clashes.
    AssetsResourcesLoader::LoadResourceFromFile(copy, "Temp/copy_1", Cache::CacheTargetDirectory);
    for (int i = 0; i < 5 && !copy->IsDone(); ++i) f.Engine().Step();
    EXPECT_EQ(copy->StatusCode(), 200);
    EXPECT_EQ(copy->Error(), "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.");

    // Unloading frees the name pack, so the next LoadBundle has to read the file again and can be
    // interrupted halfway.
    first->Bundle()->Unload(true);
    auto cut = s->LoadBundle("pack");
    // One step is too little for an archive with 3 MiB of filler, so the request is still loading
    // when the framework stops.
    f.Engine().Step();
    EXPECT_FALSE(cut->IsDone());
    std::vector<int32_t> ended;
    cut->Finished().Add([&](IBundleRequest& r) { ended.push_back(r.StatusCode()); });
    Strova::Core::ShutDown(true);
    // Stopping the framework finishes the interrupted load exactly once, with the same status as a
    // cancelled download.
    EXPECT_EQ(ended, std::vector<int32_t>{499});
    EXPECT_FALSE(cut->IsSuccessful());
    EXPECT_FALSE(cut->Bundle());
    // The interrupted load must leave no bundle registered under its name, or a later load of pack
    // would be refused.
    EXPECT_TRUE(engine::AssetBundle::LoadedNames().empty());
}
