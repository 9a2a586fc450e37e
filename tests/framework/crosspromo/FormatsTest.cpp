#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CrossPromoTestSupport.h"
#include "engine/EventLog.h"
#include "engine/MainThread.h"
#include "engine/Scenes.h"
#include "framework/crosspromo/AdIdentifiers.h"
#include "framework/crosspromo/Banner.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/EmbeddedSquare.h"
#include "framework/crosspromo/Interstitial.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/Rewarded.h"
#include "framework/crosspromo/RewardedController.h"
#include "platform/Journal.h"
#include "platform/NativeBridge.h"
#include "platform/StandInPlatform.h"
#include "platform/WebViews.h"

using namespace crosspromotest;
using namespace Strova::CrossPromo;
using engine::Console;
using engine::LogLevel;
using platform::Journal;

namespace {

// Tallies the callbacks of one ad. The handlers keep a pointer to this object, so it must stay in
// place for as long as the ad can raise events. Only "hidden" is written to order here; a test
// adds its own entries to compare the sequence.
struct Counts {
    int shown = 0, hidden = 0, failed = 0, clicked = 0;
    std::vector<std::string> order;
    void Watch(IAd& ad) {
        ad.Shown().Add([this] { ++shown; });
        ad.Hidden().Add([this] {
            ++hidden;
            order.push_back("hidden");
        });
        ad.ShowFailed().Add([this] { ++failed; });
        ad.Clicked().Add([this] { ++clicked; });
    }
};

// Three ads of every web-view unit and of the square, all downloaded.
class ReadyAds : public CrossPromoFixture {
public:
    std::shared_ptr<CrossPromoService> service;
    explicit ReadyAds(const platform::DeviceProfile& profile = {}) {
        // The profile is set and the server scripted before the service starts, because downloads
        // may begin as soon as it runs.
        platform::DeviceProfile::SetCurrent(profile);
        for (const char* name : {"a", "b", "c"}) ServeAd(name);
        service = StartService(Waterfalls({{"Interstitial", {"a", "b"}},
                                           {"Rewarded", {"a", "b"}},
                                           {"Banner", {"a", "b"}},
                                           {"EmbeddedSquare", {"a", "b", "c"}}}));
        for (AdUnit unit : {AdUnit::Interstitial, AdUnit::Rewarded, AdUnit::Banner, AdUnit::EmbeddedSquare})
            EXPECT_TRUE(PumpUntilReady(unit)) << ToString(unit);
        // PumpUntilReady returns at the first ready ad of a unit. These frames give the other
        // downloads time to finish, as the tests take more than one ad from a unit.
        Pump(3);
    }
    size_t Impressions(const std::string& name) { return fake->RequestCount("http://track.test/impression/" + name); }
};

// Cuts the waiting times to one second of video and half a second before closing, so a test
// advances the clock by only a second or two to see an ad through.
platform::DeviceProfile QuickProfile() {
    platform::DeviceProfile p;
    p.houseAds.rewarded.videoSeconds = 1;
    p.houseAds.rewarded.closeAfterSeconds = 0.5;
    p.houseAds.interstitial.closeAfterSeconds = 0.5;
    return p;
}

}  // namespace

TEST(HouseAdFormats, EventTablesDriveTheAdsAndForgottenIdsGetTheirWarnings) {
    ReadyAds f;
    auto interstitial = f.service->GetAd<Interstitial>();
    ASSERT_TRUE(interstitial);
    EXPECT_TRUE(AdIdentifiers::IsGuid(interstitial->Identifier()));
    Counts i;
    i.Watch(*interstitial);
    const std::string id = interstitial->Identifier();
    // The data is read as a boolean with blanks and case ignored, so " True " counts as shown just
    // like "true". Further down, "yes" is not accepted and turns the same event into a failed
    // show.
    InterstitialController::HandleAdEvent(id, "shown", " True ");
    InterstitialController::HandleAdEvent(id, "shown", "true");
    f.Pump(2);
    EXPECT_EQ(i.shown, 2);
    // Two shown events raised the callback twice, yet the tracking address was requested once: the
    // impression belongs to the ad, not to the event.
    EXPECT_EQ(f.Impressions("a"), 1u) << "one impression per ad";
    InterstitialController::HandleAdEvent(id, "click", "");
    f.Pump(2);
    EXPECT_EQ(i.clicked, 1);
    InterstitialController::HandleAdEvent(id, "hidden", "");
    EXPECT_EQ(i.hidden, 1);
    // Hiding ends an interstitial: it is destroyed and its id forgotten, which is why the click
    // sent next ends in a warning and not in a callback.
    EXPECT_TRUE(interstitial->IsDestroyed());
    InterstitialController::HandleAdEvent(id, "click", "");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "Received a 'clicked' event for interstitial which is no longer available."));
    // An unknown event name is an error even though this id is already forgotten, and the message
    // repeats the name, id and data received.
    InterstitialController::HandleAdEvent(id, "bogus", "x");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error,
                                     "[CP] Unrecognized ad event bogus for interstitial with id " + id + " and data: x"));

    auto failing = f.service->GetAd<Interstitial>();
    Counts j;
    j.Watch(*failing);
    InterstitialController::HandleAdEvent(failing->Identifier(), "shown", "yes");
    EXPECT_EQ(j.failed, 1);
    EXPECT_EQ(j.shown, 0);

    auto rewarded = f.service->GetAd<Rewarded>();
    Counts r;
    r.Watch(*rewarded);
    bool granted = false;
    rewarded->HiddenWithResult.Add([&](bool grant) {
        granted = grant;
        // Added by the test itself, so that order shows the reward result arriving before Hidden.
        // A game can therefore know the outcome by the time it handles the close.
        r.order.push_back("result");
    });
    RewardedController::HandleAdEvent(rewarded->Identifier(), "hidden", "TRUE");
    EXPECT_TRUE(granted);
    EXPECT_TRUE(rewarded->GrantReward());
    EXPECT_EQ(r.order, (std::vector<std::string>{"result", "hidden"}));
    RewardedController::HandleAdEvent(rewarded->Identifier(), "click", "");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "Received a 'clicked' event for rewarded which is no longer available."));

    auto banner = f.service->GetAd<Banner>();
    // For a banner, hidden is only logged and does not end it. The override event does: the Show
    // after it reports a disposed ad and never reaches the web view, hence the zero calls in the
    // journal.
    BannerController::HandleAdEvent(banner->Identifier(), "hidden", "");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "[CP] Banner hidden."));
    BannerController::HandleAdEvent(banner->Identifier(), "override", "");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "[CP] You've shown another banner w/o properly destroying previous banner."));
    banner->Show();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, WebViewAd::DisposedMessage));
    EXPECT_EQ(Journal::Count(platform::WebViews::BannerClass, "ShowBanner"), 0u);
    BannerController::HandleAdEvent(banner->Identifier(), "unloaded", "");
    // After the unloaded event no banner id may remain registered; a leftover would keep receiving
    // events for a banner that is gone.
    EXPECT_TRUE(BannerController::Live()->RegisteredIds().empty());
    BannerController::HandleAdEvent("not-an-id", "click", "");  // unknown banners are ignored

    // The rows left: a banner shown and clicked, a rewarded video that failed, unknown events.
    auto second = f.service->GetAd<Banner>();
    Counts b;
    b.Watch(*second);
    BannerController::HandleAdEvent(second->Identifier(), "shown", "true");
    BannerController::HandleAdEvent(second->Identifier(), "click", "");
    f.Pump(2);
    EXPECT_EQ(b.shown, 1);
    EXPECT_EQ(b.clicked, 1);
    BannerController::HandleAdEvent(second->Identifier(), "nope", "d");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "[CP] Unrecognized ad event nope for banner with id " +
                                                          second->Identifier() + " and data: d"));
    auto video = f.service->GetAd<Rewarded>();
    Counts v;
    v.Watch(*video);
    RewardedController::HandleAdEvent(video->Identifier(), "shown", "false");
    EXPECT_EQ(v.failed, 1);
    RewardedController::HandleAdEvent(video->Identifier(), "nope", "");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "[CP] Unrecognized ad event nope for rewarded with id " +
                                                          video->Identifier() + " and data: "));

    // The static handlers outlive the controllers. With the core shut down they find none and must
    // log an error for their unit; the id passed no longer matters.
    Strova::Core::ShutDown(true);
    BannerController::HandleAdEvent(id, "click", "");
    InterstitialController::HandleAdEvent(id, "click", "");
    RewardedController::HandleAdEvent(id, "click", "");
    for (const char* unit : {"Banner", "Interstitial", "Rewarded"})
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, std::string("[CP] ") + unit + " event received, but the controller is not set!"));
}

TEST(HouseAdFormats, TheWebViewsAnswerShowsClosesAndOverriddenBanners) {
    ReadyAds f(QuickProfile());
    std::vector<engine::Json> answers;
    // Collects the answers of the web views in the order they are emitted. The handler refers to a
    // local vector, so it is removed at the end of the test, before that vector goes away.
    auto key = engine::EventLog::Emitted().Add([&](const engine::Json& e) {
        if (e.value("type", "") == "webView") answers.push_back(e);
    });

    auto interstitial = f.service->GetAd<Interstitial>();
    Counts i;
    i.Watch(*interstitial);
    interstitial->Show();
    auto call = Journal::Calls(platform::WebViews::InterstitialClass, "ShowInterstitial").at(0);
    EXPECT_EQ(call.args.at(0).AsString(), interstitial->Identifier());
    const std::string content = interstitial->LocalContentAssetUrl();
    // The third argument maps the placeholder in the page to the downloaded file, so the web view
    // can put the local path where the page says $asset_path_0$.
    EXPECT_EQ(call.args.at(2).AsString(), R"({"$asset_path_0$":")" + content + R"("})");
    // The folder is resolved first because the ad reports a resolved path; a data folder reached
    // through a link would otherwise compare unequal.
    EXPECT_EQ(std::filesystem::path(content).parent_path(), std::filesystem::canonical(f.Data("Temp")));
    // 0.3 seconds is enough for the page to show but less than the 0.5 after which it may be
    // closed, so the open page can be examined. One more second passes that limit.
    f.Engine().AdvanceSeconds(0.3);
    EXPECT_EQ(i.shown, 1);
    ASSERT_TRUE(platform::WebViews::FullScreen());
    EXPECT_EQ(platform::WebViews::FullScreen()->title, "App a");
    EXPECT_TRUE(platform::WebViews::FullScreen()->isImage);
    f.Engine().AdvanceSeconds(1);  // the patient viewer closes as soon as it may
    EXPECT_EQ(i.hidden, 1);
    EXPECT_FALSE(platform::WebViews::FullScreen());

    // Taken before the rewarded ad exists, so that the listener handle created for it is the
    // difference that must vanish again when the ad is released.
    const size_t baseline = platform::NativeBridge::StandIns().LiveHandles();
    auto rewarded = f.service->GetAd<Rewarded>();
    bool granted = false;
    rewarded->HiddenWithResult.Add([&](bool grant) { granted = grant; });
    rewarded->Show();
    f.Engine().AdvanceSeconds(2);
    EXPECT_TRUE(granted);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "ENTER callback OnAndroidAdEventReceived: " + rewarded->Identifier() + " hidden true"));
    rewarded.reset();
    EXPECT_EQ(platform::NativeBridge::StandIns().LiveHandles(), baseline) << "the listener went with its ad";

    auto first = f.service->GetAd<Banner>();
    first->Show();
    f.Engine().AdvanceSeconds(0.3);
    // Showing a second banner while the first is up makes the web view override the first, which
    // is destroyed without a call from the test.
    auto second = f.service->GetAd<Banner>();
    Counts b;
    b.Watch(*second);
    second->Show();
    f.Engine().AdvanceSeconds(0.3);
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_EQ(b.shown, 1);
    EXPECT_EQ(platform::WebViews::Banner()->id, second->Identifier());
    second->Hide();
    // Hide keeps the banner page and only makes it invisible. Destroy removes it, seen after the
    // next frame.
    EXPECT_FALSE(platform::WebViews::Banner()->visible);
    second->Destroy();
    f.Pump();
    EXPECT_FALSE(platform::WebViews::Banner());

    std::vector<std::string> seen;
    for (const auto& a : answers) seen.push_back(a["view"].get<std::string>() + ":" + a["answer"].get<std::string>());
    // The override of the first banner is reported before the second is shown. Hide adds no answer
    // of its own, so the unloaded event follows directly.
    EXPECT_EQ(seen, (std::vector<std::string>{"interstitial:OnAdShown", "interstitial:OnAdHidden", "rewarded:shown",
                                              "rewarded:hidden", "banner:OnBannerShown", "banner:OnBannerOverriden",
                                              "banner:OnBannerShown", "banner:OnBannerUnloaded"}));
    engine::EventLog::Emitted().Remove(key);
}

TEST(HouseAdFormats, APageThatCannotLoadIsAFailedShow) {
    CrossPromoFixture f;
    // Only the engine is started, as LoadPage needs neither the service nor any downloaded ad.
    f.StartEngine();
    std::filesystem::create_directories(f.Data("Temp"));
    f.WriteData("Temp/page.html", CrossPromoFixture::Page("Page"));
    f.WriteData("Temp/ad.png", assetstest::AssetsFixture::Png());
    f.WriteData("outside.png", assetstest::AssetsFixture::Png());
    // One byte over the limit, the smallest page that must be refused for its size.
    f.WriteData("Temp/big.html", std::string(platform::WebViews::MaxPageBytes + 1, 'x'));
    // The link lies in the cache folder but leads out of it, so judging the path by its text alone
    // would accept it.
    std::filesystem::create_symlink(f.Data("outside.png"), f.Data("Temp/link.png"));
    const std::string temp = f.Data("Temp").string();
    auto json = [](const std::string& path) { return engine::Json{{"$asset_path_0$", path}}.dump(); };
    struct Case {
        const char* name;
        std::string host, json;
        bool loads;
    };
    // One good pair, then cases that each spoil a single thing. The climbing path starts with the
    // cache folder's own name and leaves it through "..", so a plain prefix comparison would let
    // it pass. The folder itself is refused too, since the content must be a file inside it.
    const Case cases[] = {
        {"both in the cache", temp + "/page.html", json(temp + "/ad.png"), true},
        {"content outside", temp + "/page.html", json(f.Data("outside.png").string()), false},
        {"climbing out", temp + "/page.html", json(temp + "/../outside.png"), false},
        {"a link out", temp + "/page.html", json(temp + "/link.png"), false},
        {"the folder itself", temp + "/page.html", json(temp), false},
        {"a page too large", temp + "/big.html", json(temp + "/ad.png"), false},
        {"no page", temp + "/missing.html", json(temp + "/ad.png"), false},
        {"not JSON", temp + "/page.html", "{\"$asset_path_0$\":", false},
        {"no placeholder", temp + "/page.html", "{\"other\":\"x\"}", false},
    };
    for (const auto& c : cases) {
        std::string why;
        auto page = platform::WebViews::LoadPage(temp, c.host, c.json, why);
        EXPECT_EQ(page.has_value(), c.loads) << c.name << ": " << why;
        if (page) {
            EXPECT_EQ(page->title, "Page");
        }
    }
}

TEST(HouseAdFormats, TheListenerFromManyThreadsReachesTheAdsOnTheMainThreadOnly) {
    ReadyAds f;
    auto rewarded = f.service->GetAd<Rewarded>();
    rewarded->Show();
    // The fourth argument is the listener handed to the web view. Its handle is kept so the test
    // can later check that it dies with the ad.
    auto handle = Journal::Calls(platform::WebViews::RewardedClass, "ShowRewarded").at(0).args.at(3).AsHandle();
    // The web view's own thread first, through the proxy.
    std::thread([&] { platform::NativeBridge::Call(handle, "OnAdEventReceived", {rewarded->Identifier(), "click", ""}); }).join();
    // Atomic because a handler run on the wrong thread would write it from there. The hidden count
    // may be a plain int as long as the rule under test holds.
    std::atomic<int> offMain{0};
    int hidden = 0;
    rewarded->Hidden().Add([&] {
        ++hidden;
        if (!engine::MainThread::IsMain()) ++offMain;
    });
    rewarded->Clicked().Add([&] {
        if (!engine::MainThread::IsMain()) ++offMain;
    });
    const std::string id = rewarded->Identifier();
    std::atomic<int> running{8};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread sends 19 clicks and one hidden, at step 10, 11 or 12 depending on t, so
            // the closes arrive amid the clicks of other threads.
            for (int k = 0; k < 20; ++k)
                RewardedAndroidListner::OnAdEventReceived(id, k == 10 + t % 3 ? "hidden" : "click", "true");
            --running;
        });
    // The main thread keeps stepping the engine while the others send, so events are delivered
    // during the sending. The service calls in between use the ad lists at the same time; their
    // results do not matter.
    while (running > 0) {
        f.service->IsAdAvailable(AdUnit::Rewarded);
        f.service->GetAd<Interstitial>();
        f.Engine().Step();
    }
    for (auto& t : threads) t.join();
    // Events queued after the last Step of the loop are still waiting once the threads have ended;
    // these frames deliver them.
    f.Pump(3);
    EXPECT_EQ(offMain, 0);
    EXPECT_EQ(hidden, 1) << "the ad is forgotten once";
    // Eight threads sent eight hidden events. The first one delivered closes the ad and forgets
    // its id, and the other seven find no ad and warn.
    EXPECT_EQ(CrossPromoFixture::CountCaptured(LogLevel::Warning,
                                               "Received a 'hidden' event for rewarded which is no longer available."),
              7u);
    EXPECT_TRUE(RewardedController::Live()->RegisteredIds().empty());
    rewarded.reset();
    EXPECT_EQ(platform::NativeBridge::StandIns().Unwrap(handle), nullptr);
}

TEST(HouseAdFormats, TheSquareLoopsMovesOnAndHidesByItsRules) {
    ReadyAds f(QuickProfile());
    auto& host = f.Engine().GetScenes().Create("SquareHost");
    struct Case {
        bool autoNext, loop;
        const char* after;  // what the end of the clip leads to
    };
    // Moving on wins over looping: with both set, the end of the clip leads to the next creative.
    // Looping counts only when moving on is off, and with neither set the square hides.
    const Case cases[] = {{true, true, "next"}, {false, true, "loop"}, {false, false, "hide"}};
    for (const auto& c : cases) {
        auto square = f.service->GetAd<EmbeddedSquare>();
        ASSERT_TRUE(square) << c.after;
        square->AutoDisplayNextCreation = c.autoNext;
        square->LoopCreationInManualMode = c.loop;
        int handled = 0, hidden = 0;
        square->Hidden().Add([&] { ++hidden; });
        const std::string first = square->CurrentlyDisplayedAdInfo().promotedAppId;
        // Counts requests for any ad's impression, since which creative a square starts with is
        // not fixed here. The rfind call from position 0 tests for a prefix, and its true or false
        // is added as 1 or 0.
        auto impressions = [&] {
            size_t n = 0;
            for (const auto& r : f.fake->Requests()) n += r.url.rfind("http://track.test/impression/", 0) == 0;
            return n;
        };
        const size_t impressionsBefore = impressions();
        square->Show("square_texture", &host, [&](EmbeddedSquare&) { ++handled; });
        ASSERT_TRUE(square->Player()) << c.after;
        EXPECT_EQ(square->Player()->isLooping, std::string(c.after) == "loop");
        // Show has already reported the impression, so this call must add nothing. The count is
        // compared before time advances, because a following creative may report its own.
        square->Impress();  // the square's own show counted it already
        f.Pump(2);
        EXPECT_EQ(impressions(), impressionsBefore + 1) << c.after;
        // Long enough for the clip to reach its end, which is where the three cases part.
        f.Engine().AdvanceSeconds(1.2);
        f.Pump(3);
        if (std::string(c.after) == "next") {
            EXPECT_NE(square->CurrentlyDisplayedAdInfo().promotedAppId, first);
        } else if (std::string(c.after) == "loop") {
            EXPECT_EQ(square->CurrentlyDisplayedAdInfo().promotedAppId, first);
            EXPECT_TRUE(square->Player()->IsPlaying());
        } else {
            EXPECT_EQ(hidden, 1);
            EXPECT_EQ(handled, 1);
            // Hiding also takes the player off the host, which the squares of all cases share.
            EXPECT_EQ(host.GetComponent<engine::VideoPlayer>(), nullptr);
            EXPECT_TRUE(square->IsDestroyed());
        }
        // The next case shows on the same host, so a square that is still alive is hidden first.
        if (!square->IsDestroyed()) square->Hide();
        f.Pump();
    }

    // A click moves on to the next creative; one in flight is not repeated.
    auto square = f.service->GetAd<EmbeddedSquare>();
    int clicked = 0;
    square->Clicked().Add([&] { ++clicked; });
    square->Show("square_texture", &host, [](EmbeddedSquare&) {});
    const std::string before = square->CurrentlyDisplayedAdInfo().promotedAppId;
    square->Click();
    // The first click is still in flight as no frame has run, so this one is dropped: one
    // callback, one move to the next creative. The frames below complete the request and clear the
    // flag.
    square->Click();
    EXPECT_EQ(clicked, 1);
    EXPECT_NE(square->CurrentlyDisplayedAdInfo().promotedAppId, before);
    f.Pump(3);
    EXPECT_FALSE(square->IsClickInFlight());
    square->Hide();

    // Each call gets one argument wrong, so the parameter named in the message shows which check
    // refused it. The refusals are logged and not thrown, under the throwExceptions setting that
    // StartCore writes.
    auto unshown = f.service->GetAd<EmbeddedSquare>();
    unshown->Show();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "The embedded square cannot be shown without a render texture"));
    unshown->Show("square_texture", &host, nullptr);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "(Parameter 'hideElementDisplayingAdHandler')"));
    unshown->Show("square_texture", nullptr, [](EmbeddedSquare&) {});
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "(Parameter 'host')"));
    unshown->Show("", &host, [](EmbeddedSquare&) {});
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "(Parameter 'targetTexture')"));
}
