/*
 * Checks the path of a cross-promotion ad from delivery to display. A controller sorts delivered
 * entries into one queue per placement, the queues ask the download manager for files, and the
 * manager writes the local paths back into the ads that wait for them. An ad can be served once
 * the paths its format needs are filled. Server answers are scripted per address before the
 * download starts, and the tests pump the fixture to let pending requests finish.
 */
#include <gtest/gtest.h>

#include "CrossPromoTestSupport.h"
#include "framework/crosspromo/AdQueue.h"

using namespace crosspromotest;
using namespace Strova::CrossPromo;
using engine::Console;
using engine::LogLevel;

namespace {

// Filling the two paths is enough for a queue to treat the ad as ready, so the queue tests need no
// real files.
void MakeReady(AdData& ad) {
    ad.localHostAssetUrl = "/cache/" + ad.internalIdentifier + ".html";
    ad.localContentAssetUrl = "/cache/" + ad.internalIdentifier + ".png";
}

std::shared_ptr<AdData> Ad(const std::string& name, bool ready) {
    auto ad = std::make_shared<AdData>();
    ad->internalIdentifier = "app." + name;
    ad->remoteHostAssetUrl = "http://cdn.test/" + name + ".html";
    ad->remoteContentAssetUrl = "http://cdn.test/" + name + ".png";
    if (ready) MakeReady(*ad);
    return ad;
}

// Asks for an ad with both its page and its content in place, and turns an empty answer into
// "none" so that failures read well.
std::string Served(AdQueue& q) {
    auto ad = q.GetNextReadyQueueElement(true, true);
    return ad ? ad->internalIdentifier : "none";
}

}  // namespace

TEST(AdQueue, ServesRoundRobinAndCatchesUpOnAdsWhoseFilesArrived) {
    auto filter = std::make_shared<ListFilter>();
    // The empty last argument leaves the queue without a download manager; serving works from the
    // ads' paths alone.
    AdQueue q("default", filter, {});
    auto a = Ad("a", false), b = Ad("b", true), c = Ad("c", false);
    for (auto& ad : {a, b, c}) q.Add(ad);

    EXPECT_EQ(Served(q), "app.b");  // a is passed over and remembered
    // The list holds positions, so 0 stands for a. It is what lets a be served later although the
    // queue has already gone past it.
    EXPECT_EQ(q.Snapshot()["notReady"], engine::Json::array({0}));
    EXPECT_EQ(Served(q), "app.b");  // asking does not move the queue
    MakeReady(*a);
    EXPECT_EQ(Served(q), "app.a");  // caught up before c, the position stays on b
    EXPECT_EQ(q.CurrentAdIndex(), 1);
    // The position goes from 1 to 2, which is c. The next advance would reach 3, past the last of
    // three ads, and wraps to 0.
    q.Advance();
    MakeReady(*c);
    EXPECT_EQ(Served(q), "app.c");
    q.Advance();  // past the end: back to the first
    EXPECT_EQ(Served(q), "app.a");

    // The position is on a, so the refusal makes the search go on to b, whose files are ready.
    filter->refused = {"app.a"};  // an installed app is never served
    EXPECT_EQ(Served(q), "app.b");
}

TEST(AdQueue, NothingReadyAnswersNoneWithoutMovingTheQueue) {
    AdQueue q("default", nullptr, {});
    q.Add(Ad("a", false));
    q.Add(Ad("b", false));
    // Moving to position 1 first makes a search that resets the position to 0 visible. The empty
    // list below shows that a search without a result does not record the ads it passed.
    q.Advance();
    EXPECT_EQ(Served(q), "none");
    EXPECT_EQ(q.CurrentAdIndex(), 1);
    EXPECT_TRUE(q.Snapshot()["notReady"].empty());

    // Content-only formats do not need a page.
    AdQueue square("default", nullptr, {});
    auto noPage = Ad("s", false);
    noPage->remoteHostAssetUrl.clear();
    noPage->localContentAssetUrl = "/cache/s.png";
    square.Add(noPage);
    // The first flag asks for the page and the second for the content. This ad has content alone,
    // so it is refused with both flags set and served when the page is not required.
    EXPECT_EQ(square.GetNextReadyQueueElement(true, true), nullptr);
    EXPECT_EQ(square.GetNextReadyQueueElement(false, true), noPage);
}

TEST(AssetsDownloadManager, RepeatedAsksHalveTheWaitingPriorityAndSharedFilesDownloadOnce) {
    CrossPromoFixture f;
    f.StartCore();
    f.downloads->SetMaximumActiveDownloads(0);  // everything waits
    auto a = Ad("a", false), b = Ad("b", false);
    const std::string video = "http://cdn.test/shared.png";
    // The priority starts at the given 2 and halves with each further ask for the same address: 2,
    // 1, 0.5. The third ask comes from b again, so repeats by one ad count as well.
    f.downloads->QueueAssetDownload(video, true, a, 2);
    EXPECT_EQ(f.downloads->QueuedPriority(video), 2.0f);
    f.downloads->QueueAssetDownload(video, true, b, 2);
    EXPECT_EQ(f.downloads->QueuedPriority(video), 1.0f);
    f.downloads->QueueAssetDownload(video, true, b, 2);
    EXPECT_EQ(f.downloads->QueuedPriority(video), 0.5f);
    EXPECT_TRUE(f.downloads->IsQueued(video));

    // The answer has to be scripted before the limit is raised and the queue is started.
    f.fake->Script(video, assetstest::Answer(200, assetstest::AssetsFixture::Png(), "image/png"));
    f.downloads->SetMaximumActiveDownloads(3);
    f.downloads->ProcessNextQueueElement();
    EXPECT_FALSE(f.downloads->IsQueued(video));
    f.Pump();
    // Both ads asked for the file, yet one request serves them and they end up with the same local
    // path.
    EXPECT_EQ(f.fake->RequestCount(video), 1u);
    EXPECT_FALSE(a->localContentAssetUrl.empty());
    EXPECT_EQ(a->localContentAssetUrl, b->localContentAssetUrl);
    EXPECT_TRUE(std::filesystem::is_regular_file(a->localContentAssetUrl));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "[CP] Received asset " + video + " " + a->localContentAssetUrl));
    EXPECT_EQ(f.downloads->Snapshot()["done"], engine::Json::array({video}));

    // An ad of another queue whose file already waits is given the file too (it is not asked again).
    f.downloads->SetMaximumActiveDownloads(0);
    const std::string page = "http://cdn.test/shared.html";
    f.fake->Script(page, assetstest::Answer(200, CrossPromoFixture::Page("Shared"), "text/html"));
    auto first = Ad("first", false), other = Ad("other", false);
    first->remoteHostAssetUrl = other->remoteHostAssetUrl = page;
    // The content is the file downloaded above, so the page is the one file these two ads still
    // lack.
    first->remoteContentAssetUrl = other->remoteContentAssetUrl = video;
    AdQueue one("one", nullptr, f.downloads), two("two", nullptr, f.downloads);
    one.Add(first);
    two.Add(other);
    one.QueueNextAdForDownload();
    two.QueueNextAdForDownload();
    // Two queues wanted the page, but its priority is still 2 and not 1. The second ad joins the
    // waiting entry without counting as another ask, and still receives the path below.
    EXPECT_EQ(f.downloads->QueuedPriority(page), 2.0f) << "waiting files are not asked for again";
    f.downloads->SetMaximumActiveDownloads(3);
    f.downloads->ProcessNextQueueElement();
    f.Pump();
    EXPECT_FALSE(other->localHostAssetUrl.empty());
    EXPECT_EQ(other->localHostAssetUrl, first->localHostAssetUrl);

    // A later ask for a file already there fills it in at once, without a download.
    auto c = Ad("c", false);
    f.downloads->QueueAssetDownload(video, true, c, 2);
    EXPECT_EQ(c->localContentAssetUrl, a->localContentAssetUrl);
    EXPECT_EQ(f.fake->RequestCount(video), 1u);
}

TEST(AssetsDownloadManager, RunsAtMostTheLimitAndEachCompletionStartsOneMore) {
    CrossPromoFixture f;
    f.StartCore();
    std::vector<std::shared_ptr<AdData>> ads;
    for (int i = 0; i < 5; ++i) {
        const std::string url = "http://cdn.test/f" + std::to_string(i) + ".png";
        f.fake->Script(url, assetstest::Answer(200, assetstest::AssetsFixture::Png(), "image/png"));
        ads.push_back(Ad("f" + std::to_string(i), false));
        f.downloads->QueueAssetDownload(url, true, ads.back(), 2);
    }
    // Five asks against a limit of three leave three running and two waiting.
    EXPECT_EQ(f.downloads->ActiveDownloads(), 3);
    EXPECT_EQ(f.queued->Pending(), 3u);
    EXPECT_EQ(f.downloads->Snapshot()["waiting"].size(), 2u);
    // Finishes a single request, and the engine step then delivers its completion. The freed place
    // goes to a waiting file at once, so the active count stays at 3 while the waiting count drops
    // from 2 to 1.
    f.queued->RunNext();
    f.Engine().Step();
    EXPECT_EQ(f.downloads->ActiveDownloads(), 3);  // one ended, the next started
    EXPECT_EQ(f.downloads->Snapshot()["waiting"].size(), 1u);
    f.Pump(2);
    f.Pump(2);
    EXPECT_EQ(f.downloads->ActiveDownloads(), 0);
    for (auto& ad : ads) EXPECT_FALSE(ad->localContentAssetUrl.empty());

    // Stopping empties what waits; nothing in flight is touched.
    f.downloads->SetMaximumActiveDownloads(0);
    f.downloads->QueueAssetDownload("http://cdn.test/late.png", true, Ad("late", false), 2);
    f.downloads->StopAllDownloads();
    EXPECT_FALSE(f.downloads->IsQueued("http://cdn.test/late.png"));
}

TEST(AssetsDownloadManager, CachedFilesFinishInOneLoopAndAnswersAfterTheManagerIsGoneDoNothing) {
    CrossPromoFixture f;
    f.StartCore();
    std::vector<std::shared_ptr<AdData>> ads;
    for (int i = 0; i < 40; ++i) {
        const std::string url = "http://cdn.test/c" + std::to_string(i) + ".png";
        f.fake->Script(url, assetstest::Answer(200, assetstest::AssetsFixture::Png(), "image/png"));
        ads.push_back(Ad("c" + std::to_string(i), false));
        f.downloads->QueueAssetDownload(url, true, ads.back(), 2);
    }
    // The manager runs a few downloads at a time, so the 40 files need repeated pumping before all
    // of them are in the cache.
    for (int i = 0; i < 20; ++i) f.Pump();
    // A second manager finds every file in the cache: all succeed inside the first asks.
    auto again = std::make_shared<AssetsDownloadManager>();
    // With a single place, each ask has to finish and free it before the next can start. The path
    // is checked inside the loop with no pump between, so the cache must answer within the call.
    again->SetMaximumActiveDownloads(1);
    std::vector<std::shared_ptr<AdData>> fresh;
    for (int i = 0; i < 40; ++i) {
        fresh.push_back(Ad("c" + std::to_string(i), false));
        again->QueueAssetDownload("http://cdn.test/c" + std::to_string(i) + ".png", true, fresh.back(), 2);
        EXPECT_FALSE(fresh.back()->localContentAssetUrl.empty()) << i;
    }
    EXPECT_EQ(again->ActiveDownloads(), 0);

    auto late = Ad("late", false);
    f.fake->Script("http://cdn.test/late.png", assetstest::Answer(200, assetstest::AssetsFixture::Png(), "image/png"));
    again->QueueAssetDownload("http://cdn.test/late.png", true, late, 2);
    // The manager goes away while its request is pending. The ad is still held by the test, so the
    // empty path shows that the late answer was dropped.
    again.reset();
    f.Pump(2);
    EXPECT_TRUE(late->localContentAssetUrl.empty());
}

TEST(AdUnitController, PrewarmFetchesAheadPassesOverFailedFilesAndANewDeliveryDropsOldQueues) {
    CrossPromoFixture f;
    f.StartCore();
    f.ServeAd("b");
    f.ServeAd("c");
    f.ServeAd("x");
    f.fake->Script("http://cdn.test/a.html", assetstest::Answer(200, CrossPromoFixture::Page("A"), "text/html"));
    // The page of a can be fetched but its picture cannot, so a does not become ready and the
    // prewarm has to get past it.
    f.fake->Script("http://cdn.test/a.png", assetstest::Answer(404));
    PlainController controller(f.downloads, f.filter);
    auto two = std::make_shared<AdUnitConfiguration>();
    two->adsDownloadedInAdvance = 2;
    controller.SetConfiguration(two);
    EXPECT_FALSE(controller.IsAdAvailableForPlacement("default"));

    // Three entries go to the default placement and x to another, which gives two separate queues
    // that share one download manager.
    controller.SetWaterfallsData({Entry("a"), Entry("b"), Entry("c"), Entry("x", "other")});
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "[CP] Received waterfalls for Interstitial. Entries: 4"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "[CP] Finished setting waterfalls data for Interstitial"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "[CP] Starting assets prewarm for placement default"));
    // A prewarm of two stops at the first ad both times while its files are on their way.
    EXPECT_TRUE(f.downloads->Snapshot()["downloading"].size() == 3u);  // a.png, a.html, x.png
    EXPECT_FALSE(f.downloads->IsQueued("http://cdn.test/b.png"));

    f.Pump(3);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "[CP] Could not download asset http://cdn.test/a.png"));
    f.Pump(3);  // the failure hands the prewarm on to b, past the failed a
    EXPECT_TRUE(controller.IsAdAvailableForPlacement("default"));
    controller.AdvanceQueue("default");  // an impression asks for the one after: c
    EXPECT_TRUE(controller.IsAdAvailableForPlacement("default"));
    // The advance moved the position from a at 0 to b at 1. So b is served now, while c is the ad
    // being fetched ahead.
    EXPECT_EQ(controller.QueueFor("default")->GetNextReadyQueueElement(true, true)->internalIdentifier, "app.b");
    // The failed picture is remembered and not requested again, though the queue has been
    // processed several times since.
    EXPECT_EQ(f.fake->RequestCount("http://cdn.test/a.png"), 1u);
    EXPECT_EQ(f.downloads->Snapshot()["failed"], engine::Json::array({"http://cdn.test/a.png"}));

    controller.AdvanceQueue("");  // only logged: the switch is off
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Value cannot be null. (Parameter 'placement')"));
    // A placement without a queue must be tolerated without an exception.
    controller.AdvanceQueue("nowhere");

    // The new delivery has no entry for the other placement, so that queue disappears. The default
    // one is built anew and starts at 0 instead of keeping its earlier position, which makes c the
    // first ad served.
    controller.SetWaterfallsData({Entry("c"), Entry("b")});
    EXPECT_EQ(controller.QueueFor("other"), nullptr);
    EXPECT_EQ(controller.QueueFor("default")->CurrentAdIndex(), 0);
    f.Pump(2);
    auto served = controller.QueueFor("default")->GetNextReadyQueueElement(true, true);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->internalIdentifier, "app.c");
}
