/*
 * Drives the cross-promo service and its targets over a fake HTTP transport, a captured console
 * and a journal of native calls. A test builds a CrossPromoFixture, starts the service from a
 * waterfalls document and an optional config node, scripts answers by URL, then pumps the fixture
 * until the work is done. Results are read back from the fake's request list, the journal and the
 * captured log. The type registry and the throw switch of the two test targets are process-wide,
 * so the targets are registered before the service starts and the switch is put back to false
 * after use.
 */
#include <gtest/gtest.h>

#include "CrossPromoTestSupport.h"
#include "engine/TypeRegistry.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/crosspromo/Banner.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/IClickTarget.h"
#include "framework/crosspromo/Rewarded.h"
#include "framework/crosspromo/IImpressionTarget.h"
#include "framework/crosspromo/Interstitial.h"
#include "framework/crosspromo/LocalAdFilter.h"
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"
#include "platform/CurrentActivity.h"
#include "platform/Journal.h"
#include "platform/NativeBridge.h"
#include "platform/StandInPlatform.h"

using namespace crosspromotest;
using namespace Strova::CrossPromo;
using engine::Console;
using engine::LogLevel;
using platform::Journal;

namespace {

// A target ranked above the shipped ones that answers false, or throws when asked to.
struct Misbehaving {
    // Static because the registry creates the targets and a test has no instance to configure.
    // Both target classes read it. Whoever sets it must clear it again, since the registered types
    // outlive the test and would go on throwing in later ones.
    static inline bool throwNow = false;
};
// Priority 100 puts it ahead of the shipped click targets, so each click passes through it first.
// Answering false means "not handled" and lets the next target try. The throw happens inside the
// call itself, before a task is returned, so the service has to guard the call and not just the
// awaited result.
class ThrowingClickTarget : public IClickTarget {
public:
    int32_t Priority() const override { return 100; }
    void Initialize() override {}
    void Deinitialize() override {}
    engine::Task<bool> ExecuteClick(AdUnit, DisplayedAdInfo) override {
        if (Misbehaving::throwNow) throw std::runtime_error("click target broke");
        return engine::Task<bool>::FromResult(false);
    }
};
// The same idea for impressions: 50 outranks the shipped target's 0, so the shipped one acts only
// after this one has answered false or thrown.
class ThrowingImpressionTarget : public IImpressionTarget {
public:
    int32_t Priority() const override { return 50; }
    void Initialize() override {}
    void Deinitialize() override {}
    engine::Task<bool> ExecuteImpression(AdUnit, DisplayedAdInfo) override {
        if (Misbehaving::throwNow) throw std::runtime_error("impression target broke");
        return engine::Task<bool>::FromResult(false);
    }
};

// Adds the two test targets next to the shipped types, each under the interface it is looked up
// by. Call it before StartService, because the started service is expected to list them. Several
// tests call it, so within one process the same names are registered repeatedly.
void RegisterMisbehavingTargets() {
    RegisterCrossPromoTypes();
    auto& r = engine::TypeRegistry::Global();
    r.Register<ThrowingClickTarget, IClickTarget>("Tests.ThrowingClickTarget");
    r.Register<ThrowingImpressionTarget, IImpressionTarget>("Tests.ThrowingImpressionTarget");
}

// Collects the first argument of the OpenUrl calls that ended without an error, in journal order.
// A refused or failed open therefore does not count as opened.
std::vector<std::string> Opened() {
    std::vector<std::string> urls;
    for (const auto& call : Journal::Calls("UrlOpener", "OpenUrl"))
        if (call.error.empty()) urls.push_back(call.args.at(0).AsString());
    return urls;
}

// Builds the least a target needs: a placement and the two tracking URLs. The placement is
// "default" to match the queue that the impression test looks up. Leaving out the impression URL
// gives an empty one.
DisplayedAdInfo Info(const std::string& click, const std::string& impression = {}) {
    DisplayedAdInfo info;
    info.placementIdentifier = "default";
    info.clickTrackingUrl = click;
    info.impressionTrackingUrl = impression;
    return info;
}

}  // namespace

// Three ways to name a bad source: none at all, a name nobody registered, and a registered type of
// another interface. The last two share one message. In each case the service object still exists
// but stays uninitialized, without targets, and its lookups answer false or null.
TEST(CrossPromoService, StartsOnlyWithAWaterfallSourceItCanMake) {
    struct Case {
        std::string source;
        const char* error;
    };
    const Case cases[] = {
        {"", "Could not initialize Cross Promo service. The waterfall source is not set!"},
        {"Strova.CrossPromo.NoSuchSource",
         "Could not initialize Cross Promo service. The waterfall source instance type is not assignable to IWaterfallsSource!"},
        {"Strova.CrossPromo.DefaultClickTarget",
         "Could not initialize Cross Promo service. The waterfall source instance type is not assignable to IWaterfallsSource!"},
    };
    for (const auto& c : cases) {
        CrossPromoFixture f;
        // The document does contain an ad, so the absence of requests checked below comes from the
        // failed start and not from having nothing to load.
        auto service = f.StartService(Waterfalls({{"Interstitial", {"a"}}}), Node(c.source));
        ASSERT_TRUE(service) << c.source;
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, c.error)) << c.source;
        EXPECT_FALSE(service->IsInitialized());
        EXPECT_TRUE(service->ClickTargets().empty());
        f.Pump(3);
        EXPECT_FALSE(service->IsAdAvailable(AdUnit::Interstitial));
        EXPECT_EQ(service->GetAd(AdUnit::Interstitial), nullptr);
        EXPECT_EQ(f.fake->Requests().size(), 0u) << "an uninitialised service fetches nothing";
    }
}

// Targets must be listed by descending priority whatever their registration order. The numbers mix
// test and shipped targets: 100 and 50 are the test ones; 80, -1000 and 0 are shipped.
TEST(CrossPromoService, RanksTargetsAndAnswersLookupErrors) {
    RegisterMisbehavingTargets();
    CrossPromoFixture f;
    // Starting without waterfalls is not an error: the service is initialized and leaves just an
    // info line, yet has no ads to offer.
    auto service = f.StartService({});
    ASSERT_TRUE(service->IsInitialized());
    std::vector<int32_t> clicks, impressions;
    for (auto& t : service->ClickTargets()) clicks.push_back(t->Priority());
    for (auto& t : service->ImpressionTargets()) impressions.push_back(t->Priority());
    EXPECT_EQ(clicks, (std::vector<int32_t>{100, 80, -1000}));
    EXPECT_EQ(impressions, (std::vector<int32_t>{50, 0}));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "[CP] No waterfalls: no URL is set and "));

    EXPECT_FALSE(service->IsAdAvailable(AdUnit::Banner, ""));
    EXPECT_FALSE(service->IsAdAvailable<Banner>());
    // The switch is off in this configuration: errors are logged and the lookups answer none.
    EXPECT_EQ(service->GetAdUnitController(static_cast<AdUnit>(7)), nullptr);
    // The value 7 cast above matches no ad unit, and the error must name the offending parameter.
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "(Parameter 'adUnit')"));
    // IAd is the common interface and not one concrete ad type, so it cannot be mapped to a unit,
    // whereas Rewarded below can.
    EXPECT_EQ(service->GetAd<IAd>(), nullptr);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Unsupported ad type: Strova.CrossPromo.IAd"));
    EXPECT_EQ(service->ConvertTypeToAdUnit(typeid(Rewarded)), AdUnit::Rewarded);
}

// Each row pairs the tracking server's answer with the one URL that must be opened. An absolute
// redirect target is opened, with store pages rewritten to market: links:
// details?id=app.a&referrer=x keeps its whole query. In the other rows, such as a 200, a 404, no
// connection or a Location that gives no usable link, the click URL itself is opened, so the user
// still gets somewhere.
TEST(ClickTargets, FollowTheTrackingRedirectByHandAndFallBackToTheClickUrl) {
    RegisterMisbehavingTargets();
    struct Case {
        const char* name;
        platform::FakeHttpResponse answer;
        std::vector<std::string> opened;
    };
    // Makes a 302 whose Location is left unfollowed by the fake, so the target has to read the
    // header itself.
    auto redirect = [](const std::string& location) {
        platform::FakeHttpResponse a;
        a.status = 302;
        a.headers.Add("Location", location);
        return a;
    };
    // A failure text stands for a connection that produced no HTTP status at all.
    platform::FakeHttpResponse unreachable;
    unreachable.failure = "connection refused";
    const std::string click = "http://track.test/click/a";
    const Case cases[] = {
        {"store", redirect("https://play.google.com/store/apps/details?id=app.a&referrer=x"),
         {"market://details?id=app.a&referrer=x"}},
        {"elsewhere", redirect("https://landing.test/app?x=1"), {"https://landing.test/app?x=1"}},
        {"ok", assetstest::Answer(200), {click}},
        {"not found", assetstest::Answer(404), {click}},
        {"unreachable", unreachable, {click}},
        {"relative location", redirect("/store/app.a"), {click}},
        {"refused scheme", redirect("javascript://alert(1)"), {click}},
    };
    for (const auto& c : cases) {
        CrossPromoFixture f;
        auto service = f.StartService({});
        // The answer has to be scripted before the task starts, as the request goes out while
        // pumping.
        f.fake->Script(click, c.answer);
        auto task = service->ExecuteClickAsync(AdUnit::Interstitial, Info(click));
        task.Start();
        f.Pump(2);
        EXPECT_TRUE(task.IsCompleted()) << c.name;
        EXPECT_EQ(Opened(), c.opened) << c.name;
        // Stops here when nothing was requested, because the next check indexes the first request.
        ASSERT_GE(f.fake->Requests().size(), 1u) << c.name;
        // Had the transport followed the redirect, the Location would be lost and the store page
        // fetched over HTTP instead of being handed to the store app.
        EXPECT_FALSE(f.fake->Requests()[0].followRedirects) << c.name;
        // One request per click, also on failure: a retry could count the same click twice at the
        // tracker.
        EXPECT_EQ(f.fake->RequestCount(click), 1u) << c.name;
        EXPECT_FALSE(Console::HasCaptured(LogLevel::Warning, "[cp] Could not find suitable target")) << c.name;
    }

    CrossPromoFixture f;
    auto service = f.StartService({});
    // With an empty click URL no target can act: nothing is opened and the closing warning
    // appears. The fixture is reused below, which works because this click leaves no opened URL
    // behind.
    service->ExecuteClickAsync(AdUnit::Interstitial, Info("")).Start();
    f.Pump();
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "[cp] Could not find suitable target for invoking click!"));

    // A throwing target must not swallow the click. Its message is logged after a line break, then
    // the lower-ranked targets run, and the 200 makes them open the click URL.
    Misbehaving::throwNow = true;
    f.fake->Script(click, assetstest::Answer(200));
    service->ExecuteClickAsync(AdUnit::Interstitial, Info(click)).Start();
    f.Pump(2);
    // Cleared before the checks so that no outcome leaves the switch on for later tests.
    Misbehaving::throwNow = false;
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "[cp] Error when processing click.\nclick target broke"));
    EXPECT_EQ(Opened(), std::vector<std::string>{click});
}

// Checks the pure conversion from a Location to the link to open. Query and fragment survive, a
// market: link passes unchanged, and nullopt means there is nothing to open, as for a relative
// path, an empty text, a missing host or a blank in the host. The click target then falls back to
// the click URL.
TEST(ClickTargets, TheStoreLinkOfALocation) {
    struct Case {
        const char* uri;
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=app.a", "market://details?id=app.a"},
        {"http://play.google.com.test/x", "market://details"},
        {"https://landing.test/a#b", "https://landing.test/a#b"},
        {"market://details?id=app.a", "market://details?id=app.a"},
        {"/relative", std::nullopt},
        {"", std::nullopt},
        {"https://", std::nullopt},
        {"https://host with blank/", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(RedirectAndOpenStoreClickTarget::UrlToOpen(c.uri), c.link) << c.uri;
}

// A failed attempt is an error status or a lost connection, and each one logs a numbered warning.
// In "500 then 200" the first attempt warns and the second succeeds: 2 requests, 1 warning. After
// three failures no request follows and the impression counts as unhandled. An empty URL makes no
// attempt at all, so it has no attempt warnings, just the final one.
TEST(ImpressionTargets, ThreeAttemptsThenTheNextTargetAndTheQueueMovesRegardless) {
    RegisterMisbehavingTargets();
    struct Case {
        const char* name;
        std::vector<platform::FakeHttpResponse> answers;
        std::string url;
        size_t requests;
        size_t attemptWarnings;
        bool noTarget;
    };
    platform::FakeHttpResponse unreachable;
    unreachable.failure = "connection refused";
    const std::string url = "http://track.test/impression/other";
    const Case cases[] = {
        {"2xx", {assetstest::Answer(204)}, url, 1, 0, false},
        {"500 then 200", {assetstest::Answer(500), assetstest::Answer(200)}, url, 2, 1, false},
        {"three failures", {assetstest::Answer(500), unreachable, assetstest::Answer(503)}, url, 3, 3, true},
        {"empty", {}, "", 0, 0, true},
    };
    for (const auto& c : cases) {
        CrossPromoFixture f;
        // Two ads are needed: the queue can then move from index 0 to 1, which is what the test
        // observes.
        f.ServeAd("a");
        f.ServeAd("b");
        auto service = f.StartService(Waterfalls({{"Interstitial", {"a", "b"}}}));
        ASSERT_TRUE(f.PumpUntilReady(AdUnit::Interstitial)) << c.name;
        // Answers scripted for the same URL are handed out in order, one per attempt.
        for (const auto& a : c.answers) f.fake->Script(url, a);
        DisplayedAdInfo info = Info("", c.url);
        // The service returns the controller's interface; the cast to the shared base gives access
        // to the queue of a placement.
        auto queue = std::static_pointer_cast<AdUnitControllerBase>(service->GetAdUnitController(AdUnit::Interstitial))
                         ->QueueFor("default");
        service->ExecuteImpression(AdUnit::Interstitial, info);
        f.Pump(4);
        // Expected in all rows, including those where tracking failed: an unreachable tracker must
        // not keep showing the same ad.
        EXPECT_EQ(queue->CurrentAdIndex(), 1) << c.name;
        EXPECT_EQ(f.fake->RequestCount(url), c.requests) << c.name;
        EXPECT_EQ(CrossPromoFixture::CountCaptured(LogLevel::Warning, "[cp] Can't execute impression request on attempt"),
                  c.attemptWarnings)
            << c.name;
        // Attempts are numbered from 1 in the log, so three failures must leave "1 of 3" to "3 of
        // 3".
        for (size_t i = 1; i <= c.attemptWarnings; ++i)
            EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "attempt " + std::to_string(i) + " of 3.")) << c.name;
        EXPECT_EQ(Console::HasCaptured(LogLevel::Warning, "[cp] Could not find suitable target for impression!"), c.noTarget)
            << c.name;
    }

    CrossPromoFixture f;
    auto service = f.StartService({});
    Misbehaving::throwNow = true;
    f.fake->Script(url, assetstest::Answer(200));
    // The throwing target comes first, yet the shipped one must still send its single request.
    service->ExecuteImpression(AdUnit::Interstitial, Info("", url));
    f.Pump(2);
    Misbehaving::throwNow = false;
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "[cp] Error when processing impression.\nimpression target broke"));
    EXPECT_EQ(f.fake->RequestCount(url), 1u);
}

// The filter hides ads for apps already on the device. It asks through the native bridge, so the
// journal shows the package manager being fetched for each check and the launch intent being
// queried per package.
TEST(LocalAdFilter, RefusesInstalledAppsAndAllowsWhenTheBridgeFails) {
    CrossPromoFixture f;
    platform::DeviceProfile profile;
    profile.installedPackages = {"app.installed"};
    platform::DeviceProfile::SetCurrent(profile);
    f.StartService({});
    LocalAdFilter filter;
    EXPECT_FALSE(filter.CanShowAd({"app.installed", "app.installed", "", "", "Installed"}));
    EXPECT_TRUE(filter.CanShowAd({"app.other", "app.other", "", "", "Other"}));
    auto asked = Journal::Calls(platform::CurrentActivity::ClassName, "getPackageManager");
    EXPECT_EQ(asked.size(), 2u);
    auto launch = Journal::Calls("android.content.pm.PackageManager", "getLaunchIntentForPackage");
    ASSERT_EQ(launch.size(), 2u);
    EXPECT_EQ(launch[0].args.at(0).AsString(), "app.installed");

    platform::NativeBridge::StandIns().Unregister(platform::CurrentActivity::ClassName);
    EXPECT_TRUE(filter.CanShowAd({"app.installed", "", "", "", ""}));
}
