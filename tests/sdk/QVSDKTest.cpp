/*
 * Tests the start-up of QVSDK from the first call to the point where the ads are released.
 * StartQVSDK reads the local configuration, then waits for the analytics consent; that answer
 * starts attribution and remote configuration, and the attribution outcome in turn helps to
 * release the ads. The tests steer this through configuration keys, the device profile and a fake
 * consent service, and move the clock by hand. What started, and when, is read from the journal of
 * native calls, with the attribution call carrying the "mediation" data marking the release of the
 * ads.
 */
#include <gtest/gtest.h>

#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "platform/AttributionSdk.h"
#include "platform/FacebookSdk.h"
#include "sdk/AppsFlyerProvider.h"
#include "sdk/FirebaseRemoteConfig.h"
#include "tests/sdk/SdkTestSupport.h"

using namespace sdktest;
using Talvane::HyperCasual::FirebaseRemoteConfig;
using Talvane::HyperCasual::QVSDK;

namespace {
// The journal records calls under these class names, so they must match the native names exactly;
// a misspelt one would make a check for zero calls pass without testing anything.
constexpr const char* Attribution = "AppsFlyerSdk";
constexpr const char* RemoteConfig = "com.talvane.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
constexpr const char* AnalyticsClass = "com.talvane.sdk.firebase.core.Analytics";
constexpr const char* Crash = "com.talvane.sdk.firebase.FCrashlytics";

// Joins the string arrays of every setAdditionalData call into one list. Comparing it with a
// single pair therefore also proves that the data went out once.
std::vector<std::string> Mediation(const std::vector<engine::Json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e["type"] == "journal" && e["target"] == Attribution && e["method"] == "setAdditionalData")
            for (const auto& v : e["args"][0]["string[]"]) out.push_back(v);
    return out;
}
}  // namespace

class QVSDKStartup : public SdkTest {};

// Answers several consents one after another and then changes one, which must not start a service
// a second time.
TEST_F(QVSDKStartup, WaitsForTheAnalyticsAnswerAndStartsEachServiceOnceHoweverOftenConsentChanges) {
    Launch();
    QVSDK::StartQVSDK();
    // Gives a start that wrongly ignored the missing answer a few frames to show itself.
    Engine().RunFrames(3);
    // Nothing that needs the answer has started, and the native side collects nothing meanwhile.
    EXPECT_EQ(JournalCount(Attribution, "initSDK"), 0u);
    EXPECT_EQ(JournalCount(RemoteConfig, "getInstance"), 0u);
    auto consentCalls = platform::Journal::Calls(AnalyticsClass, "setConsent");
    ASSERT_EQ(consentCalls.size(), 1u);
    EXPECT_FALSE(consentCalls[0].args[0].AsBool());
    EXPECT_FALSE(platform::Journal::Calls(Crash, "setCrashlyticsCollectionEnabled").at(0).args[0].AsBool());

    // The privacy answer comes before the analytics one, and the later denial must change nothing:
    // analytics and crash collection stay as the first analytics answer set them.
    Grant(ConsentType::PrivacyPolicy);
    Grant(ConsentType::Analytics);
    Consent()->Answer(ConsentType::Analytics, ConsentStatus::Denied);
    Grant(ConsentType::AdvertisingIdentifier);
    Seconds(2);

    EXPECT_EQ(JournalCount(Attribution, "initSDK"), 1u);
    EXPECT_EQ(JournalCount(RemoteConfig, "getInstance"), 1u);
    // The first decision is the one applied to analytics and crash collection.
    consentCalls = platform::Journal::Calls(AnalyticsClass, "setConsent");
    // One call with false at the start and one with true after the grant. A third would mean that
    // the later denial was applied.
    ASSERT_EQ(consentCalls.size(), 2u);
    EXPECT_TRUE(consentCalls[1].args[0].AsBool());
    EXPECT_TRUE(platform::Journal::Calls(Crash, "setCrashlyticsCollectionEnabled").back().args[0].AsBool());
    EXPECT_TRUE(QVSDK::InitializationComplete());
    EXPECT_EQ(Mediation(events), (std::vector<std::string>{"mediation", "IS"}));
    EXPECT_EQ(Engine().GetScenes().FindObjectsOfType<Talvane::HyperCasual::AppsFlyerProvider>().size(), 1u);
    EXPECT_EQ(JournalCount("FacebookSdk", "init"), 1u);
    EXPECT_EQ(JournalCount("FacebookSdk", "setDataProcessingOptions"), 1u);
}

// The denial is an answer too. It ends the wait, so attribution and remote configuration start
// while collection stays off.
TEST_F(QVSDKStartup, DeniedAnalyticsWithholdsCollectionButStillStartsRemoteConfiguration) {
    Launch();
    QVSDK::StartQVSDK();
    Consent()->Answer(ConsentType::Analytics, ConsentStatus::Denied);
    Seconds(1);
    auto consentCalls = platform::Journal::Calls(AnalyticsClass, "setConsent");
    EXPECT_FALSE(consentCalls.back().args[0].AsBool());
    EXPECT_FALSE(platform::Journal::Calls(Crash, "setCrashlyticsCollectionEnabled").back().args[0].AsBool());
    EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigInitialized());
    EXPECT_EQ(JournalCount(Attribution, "initSDK"), 1u);
}

TEST_F(QVSDKStartup, WithoutAConsentServiceNothingThatNeedsConsentStarts) {
    Launch(/*withFramework=*/false);
    QVSDK::StartQVSDK();
    // Longer than the ten-second attribution time-out, which must not complete the initialisation
    // here, because attribution itself was not started.
    Seconds(12);
    EXPECT_EQ(JournalCount(Attribution, "initSDK"), 0u);
    EXPECT_EQ(JournalCount(RemoteConfig, "getInstance"), 0u);
    EXPECT_FALSE(QVSDK::InitializationComplete());
    EXPECT_FALSE(platform::Journal::Calls(AnalyticsClass, "setConsent").at(0).args[0].AsBool());
    size_t errors = 0;
    for (const auto& e : engine::Console::Captured())
        errors += e.level == engine::LogLevel::Error && e.text.find("there is no consent service") != std::string::npos;
    // Counted, not just looked for, so that an error repeated on every frame would fail the test.
    EXPECT_EQ(errors, 1u);
}

// Measures, per set of keys, when remote configuration starts and when the ads are released, both
// in seconds after StartQVSDK.
TEST_F(QVSDKStartup, TheGatingKeysHoldTheStartAsConfigured) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> keys;
        bool laterSession;
        double remoteConfigAt;  // when remote configuration starts (after the answer at 0)
        // A window, not a point, because the release also waits for the attribution answer and for
        // whole frames.
        double adsAtLeast, adsAtMost;  // when the "mediation" data goes out
    };
    // The switches react to "TRUE" in capitals; "true" behaves as if the key were not set. A delay
    // that is not a number counts as no delay, whereas a deep-link wait that is not a number falls
    // back to 6 s. The deep-link wait applies to the first session alone.
    const Case cases[] = {
        {"no gates", {}, false, 0.0, 0.1, 0.4},
        {"delay 0", {{"delay_for_remote_config", "0"}}, false, 0.0, 0.1, 0.4},
        {"delay abc", {{"delay_for_remote_config", "abc"}}, false, 0.0, 0.1, 0.4},
        {"delay 2", {{"delay_for_remote_config", "2"}}, false, 2.0, 0.1, 0.4},
        // The fetch answers 0.1 s after initialising and 0.5 s after it is asked.
        {"after remote config", {{"initialize_after_remote_config", "TRUE"}}, false, 0.0, 0.55, 0.8},
        {"after remote config, lower case", {{"initialize_after_remote_config", "true"}}, false, 0.0, 0.1, 0.4},
        {"deep link", {{"wait_for_deeplink", "TRUE"}, {"deepling_wait_time", "3"}}, false, 0.0, 3.0, 3.4},
        {"deep link, default length", {{"wait_for_deeplink", "TRUE"}, {"deepling_wait_time", "abc"}}, false, 0.0, 6.0, 6.4},
        {"deep link, later session", {{"wait_for_deeplink", "TRUE"}}, true, 0.0, 0.1, 0.4},
    };
    for (const auto& c : cases) {
        // Starts from a fresh base for each case, so the keys of the case before do not linger.
        configuration = BaseConfiguration();
        for (const auto& [k, v] : c.keys) configuration[k] = v;
        Reinstall();
        if (c.laterSession) {
            std::filesystem::create_directories(DataDir());
            // Written after Reinstall and before Launch, so the engine finds a first-session mark
            // of 0 as if the app had been opened before.
            engine::WriteFileAtomically(DataDir() / "preferences.json", R"({"QVSDK_FIRST_SESSION": 0})");
        }
        Launch();
        // With the answer already there when QVSDK starts, time zero of the measurements is also
        // the time of consent.
        FakeConsentService::statuses[ConsentType::Analytics] = ConsentStatus::Granted;
        QVSDK::StartQVSDK();
        double start = Engine().GetClock().UnscaledTime();
        // Covers the longest window in the table, which ends at 6.4 s.
        Seconds(8);
        double remote = JournalTime(RemoteConfig, "getInstance") - start;
        // If the data is not sent at all, -1 remains and fails the lower bound, instead of passing
        // as an early time.
        double ads = -1;
        for (const auto& e : events)
            if (e["type"] == "journal" && e["target"] == Attribution && e["method"] == "setAdditionalData")
                ads = e["t"].get<double>() - start;
        EXPECT_NEAR(remote, c.remoteConfigAt, 0.05) << c.name;
        EXPECT_GE(ads, c.adsAtLeast) << c.name;
        EXPECT_LE(ads, c.adsAtMost) << c.name;
    }
}

// The key asks for a wait that could not end on this device, since remote configuration is not
// started there. The start must skip the wait and complete within a second.
TEST_F(QVSDKStartup, AnHmsOnlyDeviceNeverWaitsForARemoteConfigurationThatCannotCome) {
    SetProfile(R"({"hmsOnly": true})");
    configuration["initialize_after_remote_config"] = "TRUE";
    Launch();
    FakeConsentService::statuses[ConsentType::Analytics] = ConsentStatus::Granted;
    QVSDK::StartQVSDK();
    Seconds(1);
    EXPECT_TRUE(QVSDK::InitializationComplete());
    EXPECT_EQ(JournalCount(RemoteConfig, "getInstance"), 0u);
    EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigFetched());
    // Analytics calls are skipped there, and leave no analytics lines.
    EXPECT_EQ(JournalCount(AnalyticsClass, "logEvent"), 0u);
    EXPECT_TRUE(AnalyticsEvents().empty());
}

// Missing keys must not block the ads for good. Even without a developer key the attribution
// provider is started, because its time-out is what lets the start-up finish when no answer comes.
TEST_F(QVSDKStartup, MissingKeysAreNamedAndAttributionStartsAnywaySoItsTimeoutReleasesTheAds) {
    configuration.erase("Facebook_appId");
    configuration.erase("AppsFlyer_devKey");
    configuration["ads_mediation"] = "";
    SetProfile(R"({"attribution": {"conversion": "silent"}})");
    Launch();
    FakeConsentService::statuses[ConsentType::Analytics] = ConsentStatus::Granted;
    QVSDK::StartQVSDK();
    // The time-out comes at about ten seconds: at 9 s the start-up is still waiting, and at 10.5 s
    // it is complete.
    Seconds(9);
    EXPECT_FALSE(QVSDK::InitializationComplete());
    Seconds(1.5);
    EXPECT_TRUE(QVSDK::InitializationComplete());
    // An empty ads_mediation falls back to IronSource, both in the data sent here and in the
    // provider chosen below.
    EXPECT_EQ(Mediation(events), (std::vector<std::string>{"mediation", "IS"}));
    EXPECT_EQ(JournalCount("FacebookSdk", "init"), 0u);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "\"Facebook_appId\""));
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "\"AppsFlyer_devKey\""));
    EXPECT_EQ(QVSDK::Instance()->providerKind, "IronSourceProvider");
}

// Three ways to have no usable configuration: no file, a valid list whose root is an array instead
// of a dictionary, and text that is no property list.
TEST_F(QVSDKStartup, AMissingOrBrokenPropertyListLeavesAnEmptyConfiguration) {
    for (const char* text : {"", "<plist><array><string>a</string></array></plist>", "not a plist at all"}) {
        // The file is replaced after Launch and before StartQVSDK, which is the call that reads
        // it.
        Launch();
        if (*text) engine::WriteFileAtomically(ResourcesDir() / "Android/AndroidConfiguration.plist", text);
        else std::filesystem::remove(ResourcesDir() / "Android/AndroidConfiguration.plist");
        QVSDK::StartQVSDK();
        EXPECT_EQ(QVSDK::GetLocalParameter("appId"), "") << text;
        EXPECT_FALSE(QVSDK::Instance()->configuration.has_value()) << text;
        EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Error, "Android/AndroidConfiguration")) << text;
    }
}

// The remote value wins when it exists and is not empty; otherwise the local one is used, and an
// unknown name gives an empty string.
TEST_F(QVSDKStartup, ParametersPreferANonEmptyRemoteValue) {
    configuration["both"] = "local";
    configuration["localOnly"] = "local";
    configuration["emptyRemote"] = "local";
    SetProfile(R"({"remoteConfig": {"fetches": [{"values": {"both": "remote", "remoteOnly": "remote", "emptyRemote": ""}}]}})");
    Launch();
    FakeConsentService::statuses[ConsentType::Analytics] = ConsentStatus::Granted;
    QVSDK::StartQVSDK();
    // Consent is already granted, but no fetch has been answered yet, so the local value has to
    // serve until then.
    EXPECT_EQ(QVSDK::GetParameter("both"), "local");  // before the first fetch
    Seconds(1);
    ASSERT_TRUE(FirebaseRemoteConfig::FirebaseConfigReady());
    EXPECT_EQ(QVSDK::GetParameter("both"), "remote");
    EXPECT_EQ(QVSDK::GetParameter("remoteOnly"), "remote");
    EXPECT_EQ(QVSDK::GetParameter("localOnly"), "local");
    EXPECT_EQ(QVSDK::GetParameter("emptyRemote"), "local");
    EXPECT_EQ(QVSDK::GetParameter("nowhere"), "");
    EXPECT_EQ(QVSDK::GetLocalParameter("both"), "local");
    EXPECT_EQ(QVSDK::GetAppId(), "com.example.popitislands");
}

// Uses two launches over the same stored preferences to tell what lasts from what holds for one
// session.
TEST_F(QVSDKStartup, FirstSessionAndDisabledAdsArePreferences) {
    Launch();
    QVSDK::StartQVSDK();
    EXPECT_TRUE(QVSDK::Instance()->isFirstSession);
    // The default of 1 differs from the expected 0, so the check fails if the key was not written.
    EXPECT_EQ(engine::Preferences::Current().GetInt(QVSDK::FirstSessionKey, 1), 0);
    QVSDK::DisableAds(false);
    EXPECT_TRUE(QVSDK::Instance()->noAds);
    // DisableAds(false) switches the ads off for this session without storing anything; with true
    // the choice is stored as well and is found again after the next launch.
    EXPECT_FALSE(engine::Preferences::Current().HasKey(QVSDK::NoAdsKey));
    QVSDK::DisableAds(true);
    EXPECT_EQ(engine::Preferences::Current().GetInt(QVSDK::NoAdsKey), 1);

    Launch();
    QVSDK::StartQVSDK();
    EXPECT_FALSE(QVSDK::Instance()->isFirstSession);
    EXPECT_TRUE(QVSDK::Instance()->noAds);
    // Without the mechanisms nothing is ready or shown.
    EXPECT_FALSE(QVSDK::IsInterstitialReady("exit_shop"));
    EXPECT_FALSE(QVSDK::IsRewardedReady("portal"));
}

// The first fetch belongs to the start-up, and each resume adds one, so two trips to the
// background make three.
TEST_F(QVSDKStartup, EveryReturnFromTheBackgroundFetchesAgain) {
    Launch();
    FakeConsentService::statuses[ConsentType::Analytics] = ConsentStatus::Granted;
    QVSDK::StartQVSDK();
    int backs = 0;
    QVSDK::BackFromBackgroundEvent().Add(engine::Event<>::Handler([&backs] { ++backs; }));
    Seconds(1);
    EXPECT_EQ(JournalCount(RemoteConfig, "fetch"), 1u);
    for (int i = 0; i < 2; ++i) {
        Engine().SendAppPause(true);
        Engine().RunFrames(2);
        Engine().SendAppPause(false);
        Engine().RunFrames(2);
    }
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(JournalCount(RemoteConfig, "fetch"), 3u);
}

// The question is asked on entering review mode, at most once per start, although review mode is
// switched on twice here. It is left out when the key is "false" or when the identifier was
// already denied.
TEST_F(QVSDKStartup, TheReviewModePopupAsksForTheIdentifierOnceUnlessSwitchedOff) {
    struct Case {
        const char* value;
        ConsentStatus tracking;
        size_t asks;
    };
    const Case cases[] = {{"TRUE", ConsentStatus::Unknown, 1}, {"false", ConsentStatus::Unknown, 0},
                          {"", ConsentStatus::Granted, 1}, {"TRUE", ConsentStatus::Denied, 0}};
    for (const auto& c : cases) {
        configuration["QVSDK_SHOW_IDFA_POPUP"] = c.value;
        Launch();
        // Clears the answers and the recorded questions of the previous case, so it has to come
        // before the tracking status is set.
        FakeConsentService::Reset();
        FakeConsentService::statuses[ConsentType::AdvertisingIdentifier] = c.tracking;
        QVSDK::StartQVSDK();
        QVSDK::SetReviewMode(false);
        QVSDK::SetReviewMode(true);
        QVSDK::SetReviewMode(true);
        Engine().RunFrames(2);
        EXPECT_EQ(FakeConsentService::asked.size(), c.asks) << c.value;
    }
}

// Code may still call the static functions while the app is closing. They must then return empty
// results and not bring the destroyed instance back, not even through StartQVSDK.
TEST_F(QVSDKStartup, AfterDestructionEveryOperationDoesNothing) {
    Launch();
    QVSDK::StartQVSDK();
    Engine().GetScenes().Destroy(QVSDK::Instance()->Owner());
    Engine().RunFrames(1);
    EXPECT_EQ(QVSDK::Instance(), nullptr);
    QVSDK::StartQVSDK();
    EXPECT_EQ(QVSDK::Instance(), nullptr);
    EXPECT_EQ(QVSDK::GetParameter("appId"), "");
    // Start-up may have logged events already, so the count is compared with this value and not
    // with zero.
    size_t before = JournalCount(AnalyticsClass, "logEvent");
    QVSDK::SendEvent("level_end");
    EXPECT_EQ(JournalCount(AnalyticsClass, "logEvent"), before);
}

// Checks both halves of the request: the intent is created with the right action, and the activity
// is asked once to start it.
TEST_F(QVSDKStartup, TheWifiSettingsOpenFromTheCurrentActivity) {
    Launch();
    QVSDK::StartQVSDK();
    QVSDK::ShowWifiSettings();
    auto intents = platform::Journal::Calls("android.content.Intent", "<init>");
    ASSERT_EQ(intents.size(), 1u);
    EXPECT_EQ(intents[0].args[0].AsString(), "android.settings.WIFI_SETTINGS");
    EXPECT_EQ(JournalCount("com.talvane.app.PopitActivity", "startActivity"), 1u);
}
