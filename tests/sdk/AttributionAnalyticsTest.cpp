/*
 * Drives the attribution, analytics and device-query classes of the SDK against a simulated
 * Android device. In these tests the device profile and configuration are put in place before
 * Launch, then the code under test is called and game time is moved on with Seconds or RunFrames.
 * Results are read back from the outside: the journal of native calls, the analytics events, the
 * captured console and the stored preferences. Preferences outlive a plain Launch, which some
 * tests rely on to imitate a second start and others undo with Reinstall.
 */
#include <gtest/gtest.h>

#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "framework/native/IFirebaseMessagingService.h"
#include "platform/CountryCodes.h"
#include "platform/NativeBridge.h"
#include "platform/StandInPlatform.h"
#include "sdk/AnalyticsTracker.h"
#include "sdk/AndroidUtils.h"
#include "sdk/AppsFlyerProvider.h"
#include "sdk/ConversionReporter.h"
#include "sdk/DeviceRegionMechanism.h"
#include "sdk/FirebaseBinding.h"
#include "sdk/WhitelistMechanism.h"
#include "tests/sdk/SdkTestSupport.h"

using namespace sdktest;
using namespace Talvane::HyperCasual;

class Attribution : public SdkTest {
protected:
    // The handler is added before Initialize, so an outcome that arrives early is still counted in
    // received. The provider belongs to the scene object made here, and the reference is good
    // until that object is destroyed or the engine is launched again.
    AppsFlyerProvider& StartProvider() {
        auto& provider = Engine().GetScenes().Create(AppsFlyerProvider::ObjectName).AddComponent<AppsFlyerProvider>();
        provider.ReceivedConversionData->Add(engine::Event<>::Handler([this] { ++received; }));
        provider.Initialize("com.example.popitislands", "DEV-KEY-SECRET");
        return provider;
    }
    // Shared by every provider a test starts, so a test that loops over cases has to set it back
    // to zero itself.
    int received = 0;
};

// Runs one provider per kind of answer and checks that the wait for conversion data ends exactly
// once, whether by data, by failure or by time-out. A failure or a time-out reports the network as
// "unknown" to analytics but does not store that word under AdSourceKey, while "organic" and a
// named source are both reported and stored.
TEST_F(Attribution, ConversionOutcomesSetTheNetworkAndReleaseTheWaitOnce) {
    struct Case {
        const char* name;
        const char* attribution;  // the profile's "attribution" member
        // Game seconds after Initialize around which the outcome is expected; the checks sit 0.15
        // s before it and 0.15 s after it.
        double answerBy;
        std::string adNetwork, stored, campaign, outcome;
    };
    const Case cases[] = {
        {"non-organic", R"({"conversion": {"af_status":"Non-organic","media_source":"tiktok_int","campaign":"c1"}})", 0.3,
         "tiktok_int", "tiktok_int", "c1", "data"},
        {"non-organic without a source", R"({"conversion": {"af_status":"Non-organic"}})", 0.3, "organic", "organic",
         "<none>", "data"},
        {"organic", R"({})", 0.3, "organic", "organic", "<none>", "data"},
        {"no status", R"({"conversion": {"campaign": 5}})", 0.3, "<none>", "", "5", "data"},
        {"failure", R"({"conversion": "fail"})", 0.3, "unknown", "", "<none>", "fail"},
        {"unreadable text", R"({"conversionText": "{\"af_status\": "})", 0.3, "unknown", "", "<none>", "fail"},
        {"an array", R"({"conversionText": "[1]"})", 0.3, "unknown", "", "<none>", "fail"},
        {"silence", R"({"conversion": "silent"})", 10.1, "unknown", "", "<none>", "timeout"},
    };
    for (const auto& c : cases) {
        SetProfile(std::string("{\"attribution\": ") + c.attribution + "}");
        // Without this, the ad source stored by the previous case could still be in the
        // preferences and satisfy or spoil the check on AdSourceKey.
        Reinstall();
        Launch();
        received = 0;
        auto& provider = StartProvider();
        EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Info, "START APPS FLYER INITIALIZE ")) << c.name;
        // Brackets the moment of the outcome. For 0.3 the two checks fall at 0.15 s and 0.45 s;
        // for the silent case they fall at 9.95 s and 10.25 s, which pins the time-out to about
        // ten seconds.
        Seconds(c.answerBy - 0.15);
        EXPECT_FALSE(provider.HasConversionData()) << c.name;
        Seconds(0.3);
        EXPECT_TRUE(provider.HasConversionData()) << c.name;
        EXPECT_EQ(received, 1) << c.name;
        EXPECT_EQ(provider.ConversionOutcome(), c.outcome) << c.name;
        EXPECT_EQ(Property("ad_network"), c.adNetwork) << c.name;
        EXPECT_EQ(Property("campaign"), c.campaign) << c.name;
        EXPECT_EQ(engine::Preferences::Current().GetString(AppsFlyerProvider::AdSourceKey), c.stored) << c.name;
        // For the quick answers this carries the clock to about 11.45 s, well beyond the point
        // where the silent case times out, so a timer left running after an answer would raise
        // received to 2.
        Seconds(11);
        EXPECT_EQ(received, 1) << c.name << ": the time-out fired after an outcome";
    }
}

// Sends each callback by its method name, the way the native side does, and expects the log line
// to start with that same name. Just the two receipt callbacks also raise an event.
TEST_F(Attribution, TheOtherCallbacksAreLoggedWithTheirPrefixes) {
    Launch();
    auto& provider = StartProvider();
    int validated = 0, refused = 0;
    AppsFlyerProvider::PurchaseValidateSuccess().Add(engine::Event<>::Handler([&] { ++validated; }));
    AppsFlyerProvider::PurchaseValidateFail().Add(engine::Event<>::Handler([&] { ++refused; }));
    // The first name is a prefix of the second, as onAppOpenAttribution is of its Failure form.
    // The colon in the expected log text and the counts of one below would expose a name matched
    // by its beginning alone.
    for (const char* method : {"didFinishValidateReceipt", "didFinishValidateReceiptWithError", "onAppOpenAttribution",
                               "onAppOpenAttributionFailure", "onInviteLinkGenerated", "onInviteLinkGeneratedFailure",
                               "onOpenStoreLinkGenerated"}) {
        EXPECT_TRUE(provider.InvokeMessage(method, "payload")) << method;
        EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Info, std::string(method) + ": payload")) << method;
    }
    EXPECT_EQ(validated, 1);
    EXPECT_EQ(refused, 1);
}

// Covers both orders of arrival: a provider that starts before the push token exists, and one that
// starts after it. In between, it searches the output for the token and the developer key in clear
// text.
TEST_F(Attribution, ThePushTokenReachesTheSdkForUninstallTrackingAndIsNeverShown) {
    SetProfile(R"({"push": {"token": "tok-123", "latencySeconds": 2}})");
    Launch();
    StartProvider();  // before the token arrives: it waits for it
    // The profile delays the token by 2 s, so at this point the provider has nothing to hand over;
    // the next check comes at 2.5 s.
    EXPECT_EQ(JournalCount("AppsFlyerSdk", "updateServerUninstallToken"), 0u);
    Seconds(2.5);
    auto calls = platform::Journal::Calls("AppsFlyerSdk", "updateServerUninstallToken");
    ASSERT_EQ(calls.size(), 1u);
    // The journal keeps a redacted form of the token, so the expected value has to go through the
    // same redaction. This still proves that the right token was passed.
    EXPECT_EQ(calls[0].args[0].AsString(), platform::Journal::Redacted("tok-123"));
    // The event lines and the console are separate outputs, so the token is looked for in both.
    // The developer key is the one StartProvider passed to Initialize.
    for (const auto& e : events) EXPECT_EQ(e.dump().find("tok-123"), std::string::npos) << e.dump();
    for (const auto& e : events) EXPECT_EQ(e.dump().find("DEV-KEY-SECRET"), std::string::npos) << e.dump();
    for (const auto& l : engine::Console::Captured()) EXPECT_EQ(l.text.find("tok-123"), std::string::npos) << l.text;

    // A provider made once the token is known sends it at once.
    Engine().GetScenes().Destroy(Engine().GetScenes().FindObjectOfType<AppsFlyerProvider>()->Owner());
    // Gives the destruction a frame to finish before a second provider is created.
    Engine().RunFrames(1);
    StartProvider();
    // The journal keeps counting across providers: one call from the first and one from the
    // second. No time passes after StartProvider, so the second call cannot have come from a
    // delayed wait.
    EXPECT_EQ(JournalCount("AppsFlyerSdk", "updateServerUninstallToken"), 2u);
}

class AnalyticsBridge : public SdkTest {};

// The expected text is compared as a whole, so it checks the order and the native type of every
// parameter as well as its value. The empty parameter "none" is left out of the bundle instead of
// being sent as a null.
TEST_F(AnalyticsBridge, ParametersGoIntoTheBundleByKindInOrder) {
    Launch(false);
    // The long is 2 to the power 40, or 1099511627776, which does not fit 32 bits and would be
    // damaged by a narrowing step. 0.5 and 2.25 are exact in binary, so their printed form is
    // stable.
    FirebaseBinding::LogEvent("kinds", {{"s", std::string("text")},
                                        {"none", std::monostate{}},
                                        {"b", true},
                                        {"i", int32_t{7}},
                                        {"l", int64_t{1} << 40},
                                        {"f", 0.5f},
                                        {"d", 2.25}});
    auto lines = Analytics("kinds");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"].dump(),
              R"({"s":{"string":"text"},"b":{"bool":true},"i":{"int":7},"l":{"long":1099511627776},"f":{"float":0.5},"d":{"double":2.25}})");
}

// Checks that the once-only mark lives in the preferences under a key built from the event name,
// and that it is set even on a device where the event itself is not sent.
TEST_F(AnalyticsBridge, OnceOnlyEventsAreRememberedPerInstallationEvenWhereNothingIsSent) {
    Launch(false);
    FirebaseBinding::LogEventOnce("no_tablet");
    FirebaseBinding::LogEventOnce("no_tablet");
    EXPECT_EQ(Analytics("no_tablet").size(), 1u);
    EXPECT_EQ(engine::Preferences::Current().GetInt("event_no_tablet_tracked"), 1);

    // This is a new launch without Reinstall, so the mark for "no_tablet" may still be stored. A
    // different event name is needed to see a mark being written here.
    SetProfile(R"({"hmsOnly": true})");
    Launch(false);
    FirebaseBinding::LogEventOnce("first_open");
    FirebaseBinding::SetProperty("campaign", "x");
    EXPECT_TRUE(events.empty() || AnalyticsEvents().empty());
    EXPECT_TRUE(Analytics("campaign").empty());
    EXPECT_EQ(engine::Preferences::Current().GetInt("event_first_open_tracked"), 1);
}

// The tracker keeps a running count of displayed ads and sends an extra event at certain totals.
// Banners neither raise the count nor produce events, which the exact totals below depend on.
TEST_F(AnalyticsBridge, DisplaysCountTowardsTheTrackedNumbersAndBannersAreNeverReported) {
    Launch(false);
    AnalyticsTracker tracker;
    for (int i = 0; i < 4; ++i) tracker.TrackDisplay(AdType::interstitial, "exit_shop");
    tracker.TrackDisplay(AdType::banner, "bottom");
    tracker.TrackFill(AdType::banner);
    tracker.TrackFail(AdType::banner, "bottom");
    // Drops the lines of the four interstitials, so the next check sees what the fifth display
    // alone produces.
    events.clear();
    tracker.TrackDisplay(AdType::rewarded, "portal");
    // Four interstitials plus this rewarded ad make five, hence "ads_5"; had the banner been
    // counted, this would be the sixth display. "ad_video" comes with the rewarded ad and is
    // absent for the interstitial below.
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"ad", "ad_video", "ads_5"}));
    EXPECT_EQ(Analytics("ad")[0]["params"].dump(), R"({"ad_type":{"string":"rewarded"},"ad_location":{"string":"portal"}})");
    events.clear();
    tracker.TrackDisplay(AdType::interstitial, "exit_shop");
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"ad"}));
    // Four interstitials, one rewarded ad and one more interstitial make six; the banner is not
    // among them.
    EXPECT_EQ(engine::Preferences::Current().GetInt(AnalyticsTracker::DisplayedAdsCountKey), 6);
    tracker.TrackFill(AdType::rewarded);
    tracker.TrackFail(AdType::rewarded, "portal");
    EXPECT_EQ(Analytics("ad_fail")[0]["params"].dump(), R"({"ad_type":{"string":"rewarded"},"ad_location":{"string":"portal"}})");
}

TEST_F(AnalyticsBridge, ConversionValuesFollowTheFirstDaysRevenue) {
    struct Case {
        float revenue;
        int value;
    };
    // 0.35: the 32-bit product 50 × (0.35 − 0.12) lies just below 11.5; 1.25: 2.5 rounds to even.
    const Case cases[] = {{-1, 0},   {0, 0},     {0.05f, 5},  {0.1f, 10}, {0.125f, 11}, {0.35f, 22},
                          {0.5f, 30}, {0.9f, 50}, {1.0f, 51},  {1.25f, 53}, {1.94f, 60}, {1.95f, 61}, {2.0f, 61}};
    for (const auto& c : cases) EXPECT_EQ(ConversionReporter::ValueFromRevenue(c.revenue), c.value) << c.revenue;
}

// Follows one reporter from its starting value of 0 through an update to a purchase, after which
// updates are ignored. It then repeats the update with a reporter that is switched off and with
// one whose stored start date cannot be parsed.
TEST_F(AnalyticsBridge, TheReporterSendsOnlyOnTheFirstDayAndUntilAPurchase) {
    Launch(false);
    MidCoreConversionReporter reporter(true);
    EXPECT_EQ(Property("skad_conversion_value"), "0");
    std::vector<int> values;
    // Added after construction, so the list begins with the update for 0.5 and does not hold the
    // initial value.
    reporter.ConversionValueUpdate.Add([&values](int v) { values.push_back(v); });
    reporter.UpdateConversionValue(0.5f);
    EXPECT_EQ(Property("skad_conversion_value"), "30");
    reporter.IapPurchased(1.99);
    // A revenue of 1.0 would give 51; its absence from the list shows that the purchase stopped
    // the updates.
    reporter.UpdateConversionValue(1.0f);
    EXPECT_EQ(values, std::vector<int>{30});
    EXPECT_TRUE(engine::Preferences::Current().HasKey(ConversionReporter::HavePurchaseKey));

    // Inactive, or an unreadable first start: no value, and the stored text is kept.
    engine::Preferences::Current().DeleteKey(ConversionReporter::HavePurchaseKey);
    // The purchase mark was removed just above so that the silence of this reporter can be put
    // down to the inactive flag alone.
    ConversionReporter inactive(false);
    inactive.ConversionValueUpdate.Add([&values](int v) { values.push_back(v); });
    inactive.UpdateConversionValue(0.5f);
    // Has to be written before the next reporter is constructed, because the date is taken from
    // the preferences. The value must also survive: a reporter that replaced bad text with today's
    // date would restart the first day.
    engine::Preferences::Current().SetString(ConversionReporter::FirstStartDateKey, "yesterday");
    ConversionReporter unreadable(true);
    unreadable.ConversionValueUpdate.Add([&values](int v) { values.push_back(v); });
    unreadable.UpdateConversionValue(0.5f);
    EXPECT_EQ(values, std::vector<int>{30});
    EXPECT_EQ(engine::Preferences::Current().GetString(ConversionReporter::FirstStartDateKey), "yesterday");
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "\"yesterday\" cannot be read"));
}

// Two reporters share the stored first start date across two launches, with the second one running
// on the following UTC day.
TEST_F(AnalyticsBridge, TheReporterStopsAfterTheFirstUtcDay) {
    Launch(false);
    ConversionReporter first(true);
    Launch(false);  // the same data folder, a later launch
    // Half an hour past midnight UTC is enough to end the first day; no full 24 hours are needed.
    // The clock is set after Launch and before the second reporter exists, so that the reporter
    // sees the new day from its start.
    Engine().SetWallClock(std::make_unique<engine::SimulatedWallClock>(*engine::ParseIso8601("2026-01-02T00:30:00+00:00"),
                                                                       [] { return int64_t{0}; }));
    ConversionReporter later(true);
    std::vector<int> values;
    later.ConversionValueUpdate.Add([&values](int v) { values.push_back(v); });
    later.UpdateConversionValue(0.5f);
    EXPECT_TRUE(values.empty());
    ASSERT_TRUE(later.FirstStartDate());
    // The later reporter reads the stored date back and does not overwrite it with its own launch
    // time.
    EXPECT_EQ(*later.FirstStartDate(), *first.FirstStartDate());
}

class Device : public SdkTest {};

TEST_F(Device, CountriesMapFromThreeLettersToTwo) {
    // Pins the size of the table, so an entry lost or added by accident shows up even if the
    // samples below still pass.
    EXPECT_EQ(platform::CountryCodes::Table().size(), 126u);
    struct Case {
        const char* three;
        const char* two;
    };
    // Letter case does not matter ("deu" gives DE), and a code that is not in the table, or no
    // code at all, falls back to US.
    for (const Case& c : std::vector<Case>{{"TAJ", "TJ"}, {"XYZ", "US"}, {"deu", "DE"}, {"SCG", "CS"}, {"", "US"}, {"USA", "US"}})
        EXPECT_EQ(DeviceRegionMechanism::ToTwoLetter(c.three), c.two) << c.three;
    // The two profiles take different routes: a three-letter country has to be converted, FRA to
    // FR, while a two-letter region comes back as it is.
    for (const char* profile : {R"({"country": "FRA"})", R"({"region": "JP"})"}) {
        SetProfile(profile);
        Launch(false);
        auto& region = Engine().GetScenes().Create("r").AddComponent<DeviceRegionMechanism>();
        EXPECT_EQ(region.GetDeviceLocalization(), std::string(profile).find("FRA") != std::string::npos ? "FR" : "JP");
    }
}

// A wrong tablet answer is more likely to come from bad metrics than from a real screen, so three
// of the five cases give a tablet-sized pixel count with a density that is zero, negative or
// unreadable.
TEST_F(Device, TheTabletTestTreatsUnreadableMetricsAsAPhone) {
    struct Case {
        const char* name;
        int width, height;
        float xdpi, ydpi;
        bool readable, tablet;
    };
    // In inches, the phone's diagonal is the root of 2.57² + 4.57², about 5.2, and the tablet's
    // the root of 5.33² + 8.53², about 10.1. A zero density would make the diagonal infinite, and
    // squaring would hide the sign of a negative one, so both need to be refused before any size
    // is compared.
    const Case cases[] = {
        {"phone", 1080, 1920, 420, 420, true, false},
        {"ten-inch tablet", 1600, 2560, 300, 300, true, true},
        {"no density", 1600, 2560, 0, 0, true, false},
        {"negative density", 1600, 2560, -5, 300, true, false},
        {"unreadable", 1600, 2560, 300, 300, false, false},
    };
    for (const auto& c : cases) {
        platform::DeviceProfile profile;
        profile.display = {c.width, c.height, c.xdpi, c.ydpi};
        profile.displayReadable = c.readable;
        platform::DeviceProfile::SetCurrent(profile);
        Launch(false);
        EXPECT_EQ(AndroidUtils::IsTablet(), c.tablet) << c.name;
    }
}

// An app counts as installed when the device profile lists its package.
TEST_F(Device, InstalledAppsAreFoundThroughTheirLaunchIntents) {
    SetProfile(R"({"installedPackages": ["com.facebook.katana"]})");
    Launch(false);
    auto& whitelist = Engine().GetScenes().Create("w").AddComponent<WhitelistMechanism>();
    EXPECT_TRUE(whitelist.HasApp("com.facebook.katana"));
    EXPECT_FALSE(whitelist.HasApp("com.facebook.orca"));
    // With the activity class gone from the native side the question can no longer be asked, and
    // the answer must be a plain false, even for a package that was found a moment ago.
    platform::NativeBridge::StandIns().Unregister("com.talvane.app.PopitActivity");
    EXPECT_FALSE(whitelist.HasApp("com.facebook.katana"));
}

// Shows that the two answers are independent. The HMS-only answer comes from the device or from
// FORCE_HMS, while the storefront follows the app identifier, so an HMS-only device can still
// report the Google Play store.
TEST_F(Device, TheStorefrontAndHmsOnlyFollowTheDevice) {
    struct Case {
        const char* profile;
        const char* forceHms;
        bool hmsOnly;
        Storefront store;
    };
    const Case cases[] = {{"{}", "false", false, Storefront::GooglePlayStore},
                          {R"({"hmsOnly": true})", "false", true, Storefront::GooglePlayStore},
                          {"{}", "True", true, Storefront::GooglePlayStore},
                          {R"({"appIdentifier": "com.talvane.popit.huawei"})", "", false, Storefront::HuaweiAppGallery}};
    for (const auto& c : cases) {
        SetProfile(c.profile);
        configuration["FORCE_HMS"] = c.forceHms;
        Launch(false);
        EXPECT_EQ(AndroidUtils::IsHmsOnly(), c.hmsOnly) << c.profile << " " << c.forceHms;
        EXPECT_EQ(AndroidUtils::GetCurrentStorefront(), c.store) << c.profile;
    }
}
