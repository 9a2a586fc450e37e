/*
 * Starts the SDK on simulated ad networks and checks what its mediation provider does with loads,
 * shows, rewards, banners and impressions. A test fills `configuration`, starts the SDK with a
 * JSON profile of latencies, failures and viewer behaviour, then moves simulated time on with
 * Seconds(). Results are read from outside the provider as well as from its events: the journal of
 * plugin calls, the console, the preferences and the ad network's own screen. Because the time is
 * simulated, retry delays can be asserted as gaps between journal entries.
 */
#include <gtest/gtest.h>

#include "engine/Preferences.h"
#include "platform/AdNetwork.h"
#include "sdk/AdImpressionTracker.h"
#include "sdk/HuaweiAdsService.h"
#include "sdk/IronSourceProvider.h"
#include "sdk/MoPubConfigurator.h"
#include "sdk/MoPubProvider.h"
#include "tests/sdk/AdsTestSupport.h"

using namespace sdktest;
using Talvane::HyperCasual::HuaweiAdsService;
using Talvane::HyperCasual::IAdsProvider;
using Talvane::HyperCasual::IronSourceProvider;
using Talvane::HyperCasual::MoPubConfigurator;
using Talvane::HyperCasual::MoPubProvider;
using Talvane::HyperCasual::QVSDK;

namespace {

// The targets under which plugin calls stand in the journal. Lookups compare the whole string, so
// a changed spelling finds no calls and makes a check for zero calls pass for nothing.
constexpr const char* MoPub = "MoPubSdk";
constexpr const char* IronSource = "IronSourceSdk";
constexpr const char* Huawei = "com.talvane.plugins.huawei.ads.HuaweiAds";

// The SDK through to its provider on the simulated networks, consent given.
class AdProviders : public SdkTest {
protected:
    // The order matters: the profile is set before the launch that runs on it, and both consents
    // are granted before the SDK starts, so the provider is initialized with them. Settings in
    // `configuration` belong before this call. A test that needs a consent refused has to go
    // through these steps itself, as the do-not-sell test below does.
    IAdsProvider& StartAds(const std::string& profile = "{}") {
        SetProfile(profile);
        Launch();
        Grant(ConsentType::PrivacyPolicy);
        Grant(ConsentType::Analytics);
        QVSDK::StartQVSDK();
        Engine().RunUntil([] { return QVSDK::InitializationComplete(); }, 600);
        IAdsProvider* provider = QVSDK::Instance()->AdsProvider();
        EXPECT_NE(provider, nullptr);
        return *provider;
    }
    // Call before StartAds. Tests that skip it, and are not Huawei ones, get ironSource, so the
    // casts to MoPubProvider hold only after this.
    void UseMoPub() {
        configuration["ads_mediation"] = "MP";
        configuration["MoPub_rewarded"] = "RV-UNIT";
        configuration["MoPub_interstitial"] = "INT-UNIT";
        configuration["MoPub_banner"] = "BAN-UNIT";
    }
    // Simulated times of the calls to the target's method, in order.
    std::vector<double> Times(const std::string& target, const std::string& method) const {
        std::vector<double> out;
        // The type is tested first so that entries of another kind are not asked for a target or
        // method: the lookup on a const entry needs the key to be there.
        for (const auto& e : events)
            if (e["type"] == "journal" && e["target"] == target && e["method"] == method) out.push_back(e["t"].get<double>());
        return out;
    }
    // Differences between neighbouring calls, one fewer than the calls: times 1, 1.5 and 4 give
    // 0.5 and 2.5. With no call or a single one the loop doesn't run and the result is empty.
    std::vector<double> Gaps(const std::string& target, const std::string& method) const {
        std::vector<double> t = Times(target, method), gaps;
        for (size_t i = 1; i < t.size(); ++i) gaps.push_back(t[i] - t[i - 1]);
        return gaps;
    }
    // Compares whole lines, not parts of them, so the expected text must be exactly what was
    // printed, prefix and spelling included.
    bool Logged(const std::string& text) const {
        for (const auto& line : engine::Console::Captured())
            if (line.text == text) return true;
        return false;
    }
    // A key that was never written reads as 0, so a check for 0 does not tell an unwritten counter
    // from one set back to zero.
    static int Pref(const char* key) { return engine::Preferences::Current().GetInt(key, 0); }
};

// Compares only as many values as `want` holds; further ones in `got` are accepted, so a test that
// cares about the exact number of calls must count them too. The size check comes first because
// the loop indexes `got` by the length of `want`; when it fails it leaves this helper, not the
// test that called it.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_GE(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.05) << what << " #" << i;
}

}  // namespace

TEST_F(AdProviders, MoPubRetriesFailedLoadsAfterZeroTwoAndFourSecondsAndASuccessResetsTheCount) {
    UseMoPub();
    auto& provider = static_cast<MoPubProvider&>(StartAds(
        R"({"ads": {"initLatencySeconds": 0, "rewarded": {"loadLatencySeconds": 0.5, "loadFailures": [3, 3, 3]}}})"));
    // The handlers are in place before the first load can end, as it takes half a second;
    // otherwise the first failure would be missed in the count.
    int fails = 0, loads = 0;
    provider.VideoCachedFailEvent.Add(engine::Event<>::Handler([&] { ++fails; }));
    provider.VideoCachedSuccessfulEvent.Add(engine::Event<>::Handler([&] { ++loads; }));
    // Counted from the first request, the others go out at 0.5, 3 and 7.5 seconds and the last one
    // loads at 8, so ten seconds cover the whole series.
    Seconds(10);
    EXPECT_EQ(fails, 3);
    EXPECT_EQ(loads, 1);
    // Each retry waits 2 × the failures so far, after the failed load's half second.
    ExpectNear(Gaps(MoPub, "RequestRewardedVideo"), {0.5, 2.5, 4.5}, "video requests");
    // Left at 3, the count would make the next failure wait six seconds by the same rule instead
    // of retrying at once.
    EXPECT_EQ(provider.videoFailCount, 0);
    EXPECT_TRUE(QVSDK::IsRewardedReady("upgrade"));
}

TEST_F(AdProviders, MoPubCallbacksBecomeTheProvidersEvents) {
    UseMoPub();
    auto& provider = static_cast<MoPubProvider&>(StartAds(R"({"ads": {"viewer": "person"}})"));
    std::vector<std::string> seen;
    // The name is captured by value because the handler runs long after this lambda has returned;
    // `seen` is shared by reference so that all handlers write into one ordered list.
    auto note = [&](const char* name) { return engine::Event<>::Handler([&seen, name] { seen.push_back(name); }); };
    provider.InterstitialCachedSuccessfulEvent.Add(note("interstitial loaded"));
    provider.EndOfAdEvent.Add(note("interstitial closed"));
    provider.InterstitialClickedEvent.Add(note("interstitial clicked"));
    provider.InterstitialDisplayEvent.Add([&](const std::string& p) { seen.push_back("interstitial shown at " + p); });
    // No video is shown in this test, so this handler would add an entry, and break the comparison
    // below, if an interstitial callback were passed on as a video one.
    provider.VideoDisplayEvent.Add([&](const std::string& p) { seen.push_back("video shown at " + p); });
    Seconds(2);
    ASSERT_TRUE(QVSDK::IsInterstitialReady("exit_shop"));
    QVSDK::ShowInterstitial("exit_shop");
    Seconds(3.5);
    auto network = platform::AdNetwork::Current();
    EXPECT_EQ(network->Click(), "");
    EXPECT_EQ(network->Close(), "");
    Seconds(1.5);
    // The second "interstitial loaded" comes without a request from the test: closing the ad makes
    // the provider load the next one.
    EXPECT_EQ(seen, (std::vector<std::string>{"interstitial loaded", "interstitial shown at exit_shop", "interstitial clicked",
                                              "interstitial closed", "interstitial loaded"}));
    // The request asked for the banner at the bottom centre, 320 × 50; the rewarded at 99999, 99999.
    auto requests = platform::Journal::Calls(MoPub, "RequestRewardedVideo");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].args[4].AsDouble(), 99999);
    EXPECT_EQ(requests[0].args[5].AsDouble(), 99999);
    // The journal keeps the redacted form of an id, so the expected id goes through the same
    // function before the two are compared.
    EXPECT_EQ(requests[0].args[0].AsString(), platform::Journal::Redacted("RV-UNIT")) << "ids only as fingerprints";
    EXPECT_TRUE(Logged("START Init MoPub"));
    EXPECT_TRUE(Logged("END Init MoPub"));
}

TEST_F(AdProviders, AClosedVideoIsSettledOneSecondLaterSoALateRewardStillCounts) {
    struct Case {
        double closeAt;
        bool success;
    };
    // A two-second video whose reward lands half a second after its end.
    for (const Case c : {Case{2.0, true}, Case{1.5, false}}) {
        UseMoPub();
        auto& provider = static_cast<MoPubProvider&>(StartAds(
            R"({"ads": {"initLatencySeconds": 0, "rewarded": {"loadLatencySeconds": 0, "durationSeconds": 2,
                "closeAfterSeconds": 1, "rewardDelaySeconds": 0.5}, "viewer": {"closeAtSeconds": )" +
            std::to_string(c.closeAt) + "}}}"));
        Seconds(0.5);
        int success = 0, cancel = 0;
        provider.VideoSuccessEvent.Add(engine::Event<>::Handler([&] { ++success; }));
        provider.VideoCaneceledEvent.Add(engine::Event<>::Handler([&] { ++cancel; }));
        ASSERT_TRUE(QVSDK::IsRewardedReady("upgrade"));
        QVSDK::ShowRewarded("upgrade");
        // Stops a tenth of a second short of the settlement; the 0.2 seconds further down step
        // over it, which pins the delay to between 0.9 and 1.1 seconds.
        Seconds(c.closeAt + 0.9);
        EXPECT_EQ(success + cancel, 0) << "not before a second after the close";
        Seconds(0.2);
        EXPECT_EQ(success, c.success ? 1 : 0) << c.closeAt;
        EXPECT_EQ(cancel, c.success ? 0 : 1) << c.closeAt;
        // A cancelled video counts as shown too, so the shown counter is 1 in both cases and only
        // the cancelled one differs.
        EXPECT_EQ(Pref("qvsdk_showed_video"), 1);
        EXPECT_EQ(Pref("qvsdk_canceled_video"), c.success ? 0 : 1);
        // The next case expects its counters to start from zero, so nothing of this one may
        // remain. The loop sets the MoPub configuration anew for the same fresh start.
        Reinstall();
    }
}

// Follows whether the banner is wanted through a failed load, a hide in the middle of a load and a
// second show. The load started at 0 fails at 1.0; the failed banner is destroyed and requested
// again; that load ends at about 2.0, after the hide at 1.1, so the banner is kept but not shown.
TEST_F(AdProviders, MoPubsBannerShowsOnlyWhileWantedAndLoadsAgainAfterAFailureWhileWanted) {
    UseMoPub();
    auto& provider = static_cast<MoPubProvider&>(
        StartAds(R"({"ads": {"initLatencySeconds": 0, "banner": {"loadLatencySeconds": 1, "loadFailures": [2]}}})"));
    Seconds(0.5);
    auto network = platform::AdNetwork::Current();
    provider.ShowBanner();
    EXPECT_TRUE(provider.isBannerCaching);
    Seconds(1.1);  // the first load fails and, wanted, loads again
    EXPECT_EQ(platform::Journal::Count(MoPub, "DestroyBanner"), 1u);
    EXPECT_EQ(platform::Journal::Count(MoPub, "RequestBanner"), 2u);
    provider.HideBanner();  // while that load runs: no longer wanted
    Seconds(1.1);
    EXPECT_TRUE(provider.isBannerCached);
    EXPECT_FALSE(network->Banner() && network->Banner()->visible) << "a banner hidden while it loaded stays hidden";
    // No time passes between this call and the check, so the banner must come from the finished
    // load and not from a new request.
    provider.ShowBanner();
    EXPECT_TRUE(network->Banner() && network->Banner()->visible);
    auto request = platform::Journal::Calls(MoPub, "RequestBanner").at(0);
    EXPECT_EQ(request.args[1].AsString(), "BottomCenter");
    EXPECT_EQ(request.args[2].AsFloat(), 320);
    EXPECT_EQ(request.args[3].AsFloat(), 50);
}

TEST_F(AdProviders, TheConfiguratorAddsANetworkOnlyWithAllItsParametersAndReadsTheLogLevel) {
    // An id without its signature must keep the whole network out, so ChartBoost is missing from
    // the class list expected below.
    configuration["ChartBoost_id"] = "cb";  // no signature
    configuration["AppLovin_id"] = "al";
    configuration["AdColony_appId"] = "ac";
    configuration["adColony_allZoneIds"] = "z1";
    configuration["Fyber_AppId"] = "fy";
    Launch();
    QVSDK::StartQVSDK();
    struct Case {
        const char* level;
        platform::MoPubSdk::LogLevel want;
    };
    // The absent case has to come first, since the later ones leave MP_LOG_LEVEL set. The last one
    // shows that the level is matched with its case: "debug" falls back to None just as a missing
    // value does.
    for (const Case c : {Case{nullptr, platform::MoPubSdk::LogLevel::None}, Case{"Debug", platform::MoPubSdk::LogLevel::Debug},
                         Case{"Info", platform::MoPubSdk::LogLevel::Info}, Case{"debug", platform::MoPubSdk::LogLevel::None}}) {
        // The SDK is already running here, so the value is written into the configuration it holds
        // rather than into the fixture's.
        if (c.level) (*QVSDK::Instance()->configuration)["MP_LOG_LEVEL"] = c.level;
        EXPECT_EQ(MoPubConfigurator::GetConfiguration("u").logLevel, c.want) << (c.level ? c.level : "absent");
    }
    // From here on this local hides the fixture's `configuration` of the same name.
    auto configuration = MoPubConfigurator::GetConfiguration("RV");
    std::vector<std::string> classes;
    for (const auto& n : configuration.mediatedNetworks) classes.push_back(n.adapterConfigurationClassName);
    // The order is the configurator's own, not that of the settings above, where AppLovin was set
    // before AdColony and Fyber. The index used for AdColony's parameters below depends on it.
    EXPECT_EQ(classes, (std::vector<std::string>{"com.mopub.mobileads.FyberAdapterConfiguration",
                                                 "com.mopub.mobileads.AdColonyAdapterConfiguration",
                                                 "com.mopub.mobileads.AppLovinAdapterConfiguration"}));
    EXPECT_EQ(configuration.mediatedNetworks[1].networkConfiguration,
              (std::vector<std::pair<std::string, std::string>>{{"appId", "ac"}, {"allZoneIds", "z1"}}));
    EXPECT_TRUE(Logged("MoPubConfiguration :: AddAppLovinIfPossible"));
    // The odd spelling belongs to the printed line and must stay, because Logged compares the full
    // text.
    EXPECT_TRUE(Logged("MoPubConfiguration :: AddProividerIfPossible :: com.mopub.mobileads.AppLovinAdapterConfiguration"));
}

TEST_F(AdProviders, IronSourceSendsItsSegmentConsentAndDoNotSell) {
    Launch();  // an earlier launch leaves the counters
    // Written between two launches: preferences need a running engine, and StartAds launches
    // again, so the provider finds them as left by an earlier session. One cancel in three shown
    // videos gives the 33.33333 expected below.
    engine::Preferences::Current().SetInt("qvsdk_showed_video", 3);
    engine::Preferences::Current().SetInt("qvsdk_canceled_video", 1);
    configuration["ironsource_segment_custom_property_name"] = "cohort";
    configuration["ironsource_segment_custom_property_value"] = "b";
    StartAds(R"({"installedPackages": ["com.facebook.lite"], "memoryMb": 3072,
                "attribution": {"conversion": {"af_status": "Non-organic", "media_source": "my-media_source x"}}})");
    Seconds(1);
    auto segment = platform::Journal::Calls(IronSource, "setSegment").at(0);
    // A flat list in which names and values alternate. The configured custom pair comes first; the
    // rest is derived: memory from the profile, dots in the version written as "dot", the media
    // source without its hyphen, underscore and space, and FbInstalled from the installed
    // com.facebook.lite package.
    EXPECT_EQ(segment.args[1].AsStringArray(),
              (std::vector<std::string>{"cohort", "b", "CancelPercent", "33.33333", "RAMMemory", "3072", "QVSDKVersion",
                                        "1dot25dot4", "AdSource", "mymediasourcex", "FbInstalled", "TRUE"}));
    EXPECT_TRUE(Logged("IronSourceProvider :: onSegmentReceivedEvent :: QVSDK"));
    auto meta = platform::Journal::Calls(IronSource, "setMetaData").at(0);
    EXPECT_EQ(meta.args[0].AsString(), "do_not_sell");
    EXPECT_EQ(meta.args[1].AsString(), "false");
    EXPECT_TRUE(platform::Journal::Calls(IronSource, "setConsent").at(0).args[0].AsBool());
    // Made once with privacy consent; the test without that consent expects no such call.
    EXPECT_EQ(JournalCount("com.facebook.ads.AdSettings", "setDataProcessingOptions"), 1u);
    EXPECT_EQ(platform::Journal::Calls(IronSource, "init").at(0).args[0].AsString(), platform::Journal::Redacted("IS-APP-KEY"));

    // The arguments are shown, then cancelled. Zero shown gives "0" instead of a division by zero,
    // more cancels than shows are held at 100 (5 of 2 would be 250), and a whole result carries no
    // decimals.
    EXPECT_EQ(IronSourceProvider::CancelPercent(0, 0), "0");
    EXPECT_EQ(IronSourceProvider::CancelPercent(2, 0), "0");
    EXPECT_EQ(IronSourceProvider::CancelPercent(2, 5), "100");
    EXPECT_EQ(IronSourceProvider::CancelPercent(4, 1), "25");
}

// Takes the start-up steps by hand because StartAds would grant the privacy policy. A refusal
// still lets ironSource start, with do_not_sell turned to "true".
TEST_F(AdProviders, IronSourceWithoutPrivacyConsentSetsDoNotSell) {
    Launch();
    Consent()->Answer(ConsentType::PrivacyPolicy, ConsentStatus::Denied);
    Grant(ConsentType::Analytics);
    QVSDK::StartQVSDK();
    Seconds(1);
    auto meta = platform::Journal::Calls(IronSource, "setMetaData").at(0);
    EXPECT_EQ(meta.args[1].AsString(), "true");
    EXPECT_EQ(JournalCount("com.facebook.ads.AdSettings", "setDataProcessingOptions"), 0u);
}

// The switch governs only what reaches the impression tracker, seen here as its lifetime revenue:
// 0.02 with "FALSE", 0 with "TRUE". The ad_impression analytics event is expected once either way.
TEST_F(AdProviders, IronSourceImpressionsAreUploadedUnlessSwitchedOffAndAlwaysSentAsAnalytics) {
    for (const char* disable : {"FALSE", "TRUE"}) {
        configuration["QVSDK_DISABLE_SENDING_IMPRESSION_DATA_IS"] = disable;
        StartAds(R"({"ads": {"initLatencySeconds": 0, "rewarded": {"loadLatencySeconds": 0, "durationSeconds": 1,
                    "closeAfterSeconds": 1, "revenue": 0.02}}})");
        Seconds(0.5);
        ASSERT_TRUE(QVSDK::IsRewardedReady("upgrade"));
        QVSDK::ShowRewarded("upgrade");
        Seconds(3);
        auto impressions = Analytics("ad_impression");
        ASSERT_EQ(impressions.size(), 1u) << disable;
        EXPECT_EQ(impressions[0]["params"]["ad_platform"]["string"], "ironSource");
        EXPECT_EQ(impressions[0]["params"]["value"]["double"], 0.02);
        auto* tracker = Talvane::HyperCasual::AdImpressionTracker::Current();
        ASSERT_NE(tracker, nullptr);
        EXPECT_EQ(tracker->LifetimeRevenue(), std::string(disable) == "TRUE" ? 0 : 0.02) << disable;
        // Both passes expect exactly one impression and a revenue counted from zero, so the first
        // must leave nothing behind.
        Reinstall();
    }
}

// One placement of each format is ready at the same moment as the capped one is not, which shows
// that the refusal comes from the cap and not from a load still running.
TEST_F(AdProviders, IronSourceCappedPlacementsAreNeverReady) {
    StartAds(R"({"ads": {"initLatencySeconds": 0, "rewarded": {"loadLatencySeconds": 0, "cappedPlacements": ["portal"]},
                "interstitial": {"loadLatencySeconds": 0, "cappedPlacements": ["exit_bridge"]}}})");
    Seconds(1);
    EXPECT_TRUE(QVSDK::IsRewardedReady("upgrade"));
    EXPECT_FALSE(QVSDK::IsRewardedReady("portal"));
    EXPECT_TRUE(QVSDK::Instance()->AdsProvider()->IsInterstitialReady("exit_shop"));
    EXPECT_FALSE(QVSDK::Instance()->AdsProvider()->IsInterstitialReady("exit_bridge"));
}

// Gets the Huawei service by way of the app identifier in the profile; `ads_mediation` is not set.
// The three ids share the prefix "HW-", so one search can find a leak of any of them.
class HuaweiAds : public AdProviders {
protected:
    // `ads` is pasted into the profile as it stands, so it must be a complete JSON object; "{}"
    // keeps the simulated network's defaults.
    HuaweiAdsService& StartHuawei(const std::string& ads) {
        configuration["HUAWEI_ADS_INTERSTITIAL_ID"] = "HW-INT";
        configuration["HUAWEI_ADS_VIDEO_ID"] = "HW-VIDEO";
        configuration["HUAWEI_ADS_BANNER_ID"] = "HW-BANNER";
        return static_cast<HuaweiAdsService&>(StartAds(R"({"appIdentifier": "com.talvane.popit.huawei", "ads": )" + ads + "}"));
    }
};

TEST_F(HuaweiAds, FailedVideoLoadsAreRetriedAfterOneTwoAndFourSecondsAndASuccessResetsTheDelay) {
    auto& service = StartHuawei(R"({"rewarded": {"loadLatencySeconds": 0, "loadFailures": [1, 1, 1]}})");
    EXPECT_EQ(QVSDK::Instance()->providerKind, "HuaweiAdsService");
    Seconds(10);
    // Loads go out at 0, 1, 3 and 7 seconds from the first. The exact count on the next line is
    // needed as well, since ExpectNear would let a fifth load pass.
    ExpectNear(Gaps(Huawei, "loadRewardedVideo"), {1, 2, 4}, "video loads");
    EXPECT_EQ(Times(Huawei, "loadRewardedVideo").size(), 4u);
    // The delay is doubled before it is used, so a resting value of 0.5 gives a first wait of one
    // second. The success has put it back from 4.
    EXPECT_FLOAT_EQ(service.VideoLoadDelay(), 0.5f);
    EXPECT_TRUE(QVSDK::IsRewardedReady("portal"));
    // The ids reach the plugin but no log line.
    EXPECT_EQ(platform::Journal::Calls(Huawei, "initialize").at(0).args[1].AsString(), platform::Journal::Redacted("HW-VIDEO"));
    for (const auto& line : engine::Console::Captured()) EXPECT_EQ(line.text.find("HW-"), std::string::npos) << line.text;
}

TEST_F(HuaweiAds, WithoutAutoLoadingAFailedInterstitialIsNotLoadedAgain) {
    configuration["manual_interstitial_caching"] = "TRUE";
    StartHuawei(R"({"interstitial": {"loadLatencySeconds": 0, "loadFailures": [1]}})");
    Seconds(1);
    EXPECT_EQ(JournalCount(Huawei, "loadInterstitial"), 0u);
    QVSDK::StartCachingInterstitial();
    // Far longer than the first retry delay of one second, so a retry would have shown up as a
    // second load.
    Seconds(10);
    EXPECT_EQ(JournalCount(Huawei, "loadInterstitial"), 1u);
}

// The banner is hidden at 0.3 seconds while its one-second load runs on. When the load ends, the
// service must go by the latest wish and leave showBanner uncalled.
TEST_F(HuaweiAds, ABannerWhoseLoadEndsAfterAHideIsNotShown) {
    StartHuawei(R"({"banner": {"loadLatencySeconds": 1}})");
    Seconds(1);
    IAdsProvider& service = *QVSDK::Instance()->AdsProvider();
    service.ShowBanner();
    Seconds(0.3);
    service.HideBanner();
    Seconds(1);
    EXPECT_EQ(JournalCount(Huawei, "showBanner"), 0u);
    auto network = platform::AdNetwork::Current();
    EXPECT_FALSE(network->Banner() && network->Banner()->visible);
    service.ShowBanner();
    // Shorter than the one-second load, so a visible banner here is the one loaded earlier.
    Seconds(0.2);
    EXPECT_TRUE(network->Banner() && network->Banner()->visible);
}

// Posts each plugin message to the service's receiver by name and compares the complete list of
// events it raised, so an extra event fails as surely as a missing one. Messages with an empty
// list raise nothing but must still be logged. Events that carry text bring the configured unit
// id, such as HW-INT, and not the "text" sent with the message.
TEST_F(HuaweiAds, EachPluginMessageRaisesItsEvent) {
    auto& service = StartHuawei("{}");
    std::vector<std::string> raised;
    auto note = [&](const char* name) { return engine::Event<>::Handler([&raised, name] { raised.push_back(name); }); };
    auto noteText = [&](const char* name) {
        return [&raised, name](const std::string& arg) { raised.push_back(std::string(name) + "(" + arg + ")"); };
    };
    service.InterstitialCachedSuccessfulEvent.Add(note("InterstitialCachedSuccessful"));
    service.InterstitialCachedFailEvent.Add(note("InterstitialCachedFail"));
    service.InterstitialDisplayEvent.Add(noteText("InterstitialDisplay"));
    service.InterstitialClickedEvent.Add(note("InterstitialClicked"));
    service.EndOfAdEvent.Add(note("EndOfAd"));
    service.AdFailEvent.Add(note("AdFail"));
    service.VideoCachedSuccessfulEvent.Add(note("VideoCachedSuccessful"));
    service.VideoCachedFailEvent.Add(note("VideoCachedFail"));
    service.VideoDisplayEvent.Add(noteText("VideoDisplay"));
    service.VideoClickEvent.Add(note("VideoClick"));
    service.VideoSuccessEvent.Add(note("VideoSuccess"));
    service.VideoCaneceledEvent.Add(note("VideoCaneceled"));
    service.VideoFailEvent.Add(noteText("VideoFail"));
    service.BannerShowEvent.Add(note("BannerShow"));
    service.BannerHideEvent.Add(note("BannerHide"));
    service.BannerIsNotShownEvent.Add(note("BannerIsNotShown"));
    service.ClickOnBannerEvent.Add(noteText("ClickOnBanner"));
    struct Case {
        const char* message;
        std::vector<std::string> raised;
    };
    const Case cases[] = {
        {"OnInterstitialLoadSucceeded", {"InterstitialCachedSuccessful"}},
        {"OnInterstitialLoadFailed", {"InterstitialCachedFail"}},
        {"OnInterstitialOpened", {"InterstitialDisplay(HW-INT)"}},
        {"OnInterstitialClicked", {"InterstitialClicked"}},
        {"OnInterstitialClosed", {"EndOfAd"}},
        {"OnInterstitialFailed", {"AdFail"}},
        {"OnVideoLoadSucceeded", {"VideoCachedSuccessful"}},
        {"OnVideoLoadFailed", {"VideoCachedFail"}},
        {"OnVideoOpened", {"VideoDisplay(HW-VIDEO)"}},
        {"OnVideoClicked", {"VideoClick"}},
        {"OnVideoRewarded", {"VideoSuccess"}},
        {"OnVideoCancelled", {"VideoCaneceled"}},
        {"OnVideoClosed", {}},
        {"OnVideoFinished", {}},
        {"OnVideoFailed", {"VideoFail(HW-VIDEO)"}},
        {"OnBannerLoadFailed", {}},
        {"OnBannerOpened", {"BannerShow"}},
        {"OnBannerClicked", {"ClickOnBanner(HW-BANNER)"}},
        {"OnBannerClosed", {"BannerHide"}},
        {"OnBannerFailed", {"BannerIsNotShown"}},
    };
    for (const Case& c : cases) {
        raised.clear();
        platform::NativeBridge::PostMessage(service.ReceiverObjectName(), c.message, "text");
        // The raised events and the log line are checked after one frame has given the posted
        // message its chance to arrive.
        Engine().RunFrames(1);
        EXPECT_EQ(raised, c.raised) << c.message;
        EXPECT_TRUE(Logged(std::string("HuaweiAdsService::") + c.message)) << c.message;
    }
    // Depends on the table's order: the load success comes before the load failure, so the delay
    // is doubled from 0.5 to 1 and not reset afterwards.
    EXPECT_FLOAT_EQ(service.InterstitialLoadDelay(), 1.0f) << "doubled once by the failed load";
}

// The "person" viewer leaves the interstitial up until the test closes it, which it never does, so
// the video is requested with the screen taken. The request must end in a fail event, take back
// its shown count and leave the interstitial in place.
TEST_F(AdProviders, AVideoAskedForWhileAnotherAdIsOnTheScreenFailsInsteadOfHanging) {
    StartAds(R"({"ads": {"initLatencySeconds": 0, "viewer": "person",
                "interstitial": {"loadLatencySeconds": 0}, "rewarded": {"loadLatencySeconds": 0}}})");
    Seconds(0.5);
    int fails = 0;
    QVSDK::VideoFailEvent().Add(engine::Event<>::Handler([&] { ++fails; }));
    QVSDK::ShowInterstitial("exit_shop");
    Seconds(0.1);
    // Stops the test if the interstitial is not up, since the video would then have a free screen
    // and the checks below would mean nothing.
    ASSERT_TRUE(platform::AdNetwork::Current()->Screen());
    QVSDK::ShowRewarded("upgrade");
    Seconds(0.1);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(Pref("qvsdk_showed_video"), 0) << "counted back";
    EXPECT_EQ(platform::AdNetwork::Current()->Screen()->format, platform::AdFormat::Interstitial);
}
