/*
 * Checks how DeviceProfile turns JSON into settings: values that are given, defaults and values
 * derived for those left out, and an error for malformed ones. Parse works on text and Load on a
 * file; both give a result that converts to false on failure. Unknown members only cause a warning
 * on the console, which the tests read through its capture. The last test also replaces the
 * process-wide current profile and then resets it.
 */
#include <gtest/gtest.h>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "platform/DeviceProfile.h"
#include "tests/common/TempDir.h"

using namespace platform;

TEST(DeviceProfile, ReadsEveryMember) {
    // Language and region are not given here; they come from splitting the locale, "de-DE" into
    // "de" and "DE".
    auto loaded = DeviceProfile::Parse(R"({
        "locale": "de-DE", "tablet": true,
        "display": {"width": 1600, "height": 2560, "xdpi": 320, "ydpi": 300},
        "adTracking": {"enabled": false, "id": ""},
        "installedPackages": ["com.talvane.other"], "storefront": "huawei",
        "appIdentifier": "com.talvane.popit.huawei", "appVersion": "REVIEW_MODE",
        "memoryMb": 2048, "online": false,
        "ads": {"interstitial": {"fill": 0.5, "loadLatencySeconds": 2.5}}
    })");
    ASSERT_TRUE(loaded) << loaded.error;
    const DeviceProfile& p = *loaded.profile;
    EXPECT_EQ(p.locale, "de-DE");
    EXPECT_EQ(p.language, "de");
    EXPECT_EQ(p.region, "DE");
    EXPECT_TRUE(p.tablet);
    EXPECT_EQ(p.display.width, 1600);
    EXPECT_FLOAT_EQ(p.display.xdpi, 320);
    EXPECT_FLOAT_EQ(p.display.ydpi, 300);
    EXPECT_FALSE(p.adTracking.enabled);
    EXPECT_EQ(p.adTracking.id, "");
    // Looks for the exact package name among those listed; "com.talvane.popit" is not in the list,
    // though the app's own identifier starts with it.
    EXPECT_TRUE(p.IsInstalled("com.talvane.other"));
    EXPECT_FALSE(p.IsInstalled("com.talvane.popit"));
    EXPECT_EQ(p.storefront, "huawei");
    EXPECT_EQ(p.appIdentifier, "com.talvane.popit.huawei");
    EXPECT_EQ(p.appVersion, "REVIEW_MODE");
    EXPECT_EQ(p.memoryMb, 2048);
    EXPECT_FALSE(p.online);
    EXPECT_EQ(p.ads.interstitial.loadLatencySeconds, 2.5);

    engine::EngineConfig config;
    // Carries the profile over to the engine: the app identifier becomes the engine's identifier
    // and the display width its screen width.
    p.ApplyTo(config);
    EXPECT_EQ(config.identifier, "com.talvane.popit.huawei");
    EXPECT_EQ(config.screenSize.x, 1600);
}

TEST(DeviceProfile, DefaultsFillWhatTheFileLeavesOut) {
    struct Case {
        const char* json;
        std::string language, region;
        bool tablet;
    };
    // An underscore splits a locale as well as a hyphen does. A region given by itself wins over
    // the one in the locale, so "fr-CA" with "FR" gives FR. In the same way, "tablet" set to false
    // wins over the size worked out from the display.
    const Case cases[] = {
        {"{}", "en", "US", false},
        {R"({"locale":"pt_BR"})", "pt", "BR", false},
        {R"({"locale":"fr-CA","region":"FR"})", "fr", "FR", false},
        // 1600 x 2560 at 320 dpi is a 9.4 inch screen
        {R"({"display":{"width":1600,"height":2560,"dpi":320}})", "en", "US", true},
        {R"({"display":{"width":1600,"height":2560,"dpi":320},"tablet":false})", "en", "US", false},
    };
    for (const auto& c : cases) {
        auto loaded = DeviceProfile::Parse(c.json);
        ASSERT_TRUE(loaded) << c.json << ": " << loaded.error;
        EXPECT_EQ(loaded.profile->language, c.language) << c.json;
        EXPECT_EQ(loaded.profile->region, c.region) << c.json;
        EXPECT_EQ(loaded.profile->tablet, c.tablet) << c.json;
        EXPECT_TRUE(loaded.profile->adTracking.enabled) << c.json;
        EXPECT_TRUE(loaded.profile->online) << c.json;
    }
}

TEST(DeviceProfile, AMalformedFileIsAnErrorNamingTheProblem) {
    // The error is only a part of the expected message, since the full one also starts with the
    // name of the file.
    struct Case {
        const char* json;
        const char* error;
    };
    // Nested members are named by their full path, such as "ads.rewarded.fill". The kind of
    // mistake decides the message: memoryMb 1.5 is not a whole number, while 99999999999 is one
    // but out of range. A single wrong element, as in [3, "x"], refuses the whole array.
    const Case cases[] = {
        {R"({"locale": "en-US",)", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"tablet": "yes"})", "\"tablet\" must be true or false"},
        {R"({"display": {"width": 0}})", "\"display.width\" is out of range"},
        {R"({"display": {"dpi": -3}})", "\"display.dpi\" must be a positive number"},
        {R"({"memoryMb": 1.5})", "\"memoryMb\" must be a whole number"},
        {R"({"memoryMb": 99999999999})", "\"memoryMb\" is out of range"},
        {R"({"installedPackages": ["a", 3]})", "\"installedPackages\" must be an array of strings"},
        {R"({"adTracking": true})", "\"adTracking\" must be an object"},
        {R"({"locale": ""})", "\"locale\" must not be empty"},
        // A refused file says only why: its unknown members are not warned about as well.
        {R"({"tablte": true, "display": {"widht": 5}, "memoryMb": 1.5})", "\"memoryMb\" must be a whole number"},
        {R"({"peers": {"contentServer": "file:///etc/passwd"}})", "\"peers.contentServer\" must be an http or https URL"},
        {R"({"peers": {"contentServer": "http://"}})", "\"peers.contentServer\" must be an http or https URL"},
        {R"({"peers": {"contentServer": 5}})", "\"peers.contentServer\" must be a string"},
        {R"({"ads": []})", "\"ads\" must be an object"},
        {R"({"ads": {"rewarded": {"fill": 1.5}}})", "\"ads.rewarded.fill\" must be a number from 0 to 1"},
        {R"({"ads": {"banner": {"loadLatencySeconds": -1}}})", "\"ads.banner.loadLatencySeconds\" must be a number of seconds"},
        {R"({"ads": {"interstitial": {"loadFailures": [3, "x"]}}})", "\"ads.interstitial.loadFailures\" must be an array of whole numbers"},
        {R"({"ads": {"rewarded": {"failCode": 2.5}}})", "\"ads.rewarded.failCode\" must be a whole number"},
        {R"({"ads": {"rewarded": {"revenue": -0.1}}})", "\"ads.rewarded.revenue\" must be a number of US dollars"},
        {R"({"ads": {"rewarded": {"expireAfterSeconds": 0}}})", "\"ads.rewarded.expireAfterSeconds\" must be a positive"},
        {R"({"ads": {"rewarded": {"impression": "x"}}})", "\"ads.rewarded.impression\" must be an object"},
        {R"({"ads": {"rewarded": {"cappedPlacements": [1]}}})", "\"ads.rewarded.cappedPlacements\" must be an array of strings"},
        {R"({"ads": {"viewer": "robot"}})", "\"ads.viewer\" must be"},
        {R"({"ads": {"viewer": {}}})", "\"ads.viewer.closeAtSeconds\" is required"},
        {R"({"ads": {"initLatencySeconds": "soon"}})", "\"ads.initLatencySeconds\" must be a number of seconds"},
        {R"({"ads": {"clickUrl": "javascript:void"}})", "\"ads.clickUrl\" must be an http or https URL"},
    };
    engine::Console::StartCapture();
    // Drops what was captured earlier, so the check after the loop sees only messages from these
    // cases.
    engine::Console::ClearCaptured();
    for (const auto& c : cases) {
        auto loaded = DeviceProfile::Parse(c.json, "device.json");
        EXPECT_FALSE(loaded) << c.json;
        EXPECT_NE(loaded.error.find(c.error), std::string::npos) << c.json << " gave: " << loaded.error;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the name passed to Parse.
        EXPECT_EQ(loaded.error.rfind("device.json", 0), 0u) << loaded.error;
    }
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(engine::Console::Captured().empty()) << engine::Console::Captured().front().text;
    engine::Console::StopCapture();
}

TEST(DeviceProfile, AdsSetEachFormatOverItsOwnDefaults) {
    engine::Console::StartCapture();
    engine::Console::ClearCaptured();
    // Zero is a valid fill and a valid latency, unlike expireAfterSeconds, which has to be
    // positive. The unknown "colour" is there to show that it does not stop the rest from being
    // read.
    auto loaded = DeviceProfile::Parse(R"({"ads": {
        "rewarded": {"fill": 0, "loadFailures": [2, 3], "failCode": 9, "rewardDelaySeconds": 0.5,
                     "expireAfterSeconds": 60, "impression": {"network": "x"}, "cappedPlacements": ["portal"]},
        "banner": {"revenue": 0.002},
        "viewer": {"closeAtSeconds": 4}, "initLatencySeconds": 0, "colour": "red"}})");
    ASSERT_TRUE(loaded) << loaded.error;
    const AdsPeer& ads = loaded.profile->ads;
    EXPECT_EQ(ads.rewarded.fill, 0);
    EXPECT_EQ(ads.rewarded.loadFailures, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(ads.rewarded.failCode, 9);
    // Not in the JSON: setting some members of a format keeps the defaults of the others. These
    // differ by format, as rewarded closes after 5 seconds and interstitial after 3.
    EXPECT_EQ(ads.rewarded.durationSeconds, 15);
    EXPECT_EQ(ads.rewarded.closeAfterSeconds, 5);
    EXPECT_EQ(ads.rewarded.expireAfterSeconds, 60);
    EXPECT_EQ(ads.rewarded.cappedPlacements, (std::vector<std::string>{"portal"}));
    EXPECT_EQ(ads.interstitial.closeAfterSeconds, 3);
    // Has no value when left out, which is not the same as zero seconds.
    EXPECT_FALSE(ads.interstitial.expireAfterSeconds);
    EXPECT_EQ(ads.banner.revenue, 0.002);
    // The viewer is optional, so it has to be present before its members are read. Giving
    // closeAtSeconds is what selects the CloseAt kind.
    ASSERT_TRUE(ads.viewer);
    EXPECT_EQ(ads.viewer->kind, AdViewer::Kind::CloseAt);
    EXPECT_EQ(ads.viewer->closeAtSeconds, 4);
    EXPECT_EQ(ads.initLatencySeconds, 0);
    // Exactly one warning, for "colour"; the members inside "impression" cause none. The size is
    // asserted first because the next line reads element 0.
    ASSERT_EQ(engine::Console::Captured().size(), 1u);
    EXPECT_NE(engine::Console::Captured()[0].text.find("unknown member \"ads.colour\""), std::string::npos);
    engine::Console::StopCapture();
    EXPECT_FALSE(DeviceProfile::Parse("{}").profile->ads.viewer);
}

TEST(DeviceProfile, PeersNameTheContentServer) {
    // The scheme is accepted in capitals, and the address is kept just as it was written.
    auto loaded = DeviceProfile::Parse(R"({"peers": {"contentServer": "HTTPS://cdn.example.com/assets"}})");
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.profile->peers.contentServer, "HTTPS://cdn.example.com/assets");
    EXPECT_EQ(DeviceProfile::Parse("{}").profile->peers.contentServer, "");
}

TEST(DeviceProfile, LoadsFromAFileAndWarnsAboutUnknownMembers) {
    TempDir dir;
    // A missing file gives a failed result, not a profile filled with defaults.
    EXPECT_FALSE(DeviceProfile::Load(dir.Path() / "missing.json"));

    ASSERT_TRUE(engine::WriteFileAtomically(dir.Path() / "device.json", R"({"locale":"ja-JP","tablte":true})"));
    engine::Console::StartCapture();
    engine::Console::ClearCaptured();
    auto loaded = DeviceProfile::Load(dir.Path() / "device.json");
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.profile->language, "ja");
    // The misspelt "tablte" is not taken for "tablet", so the value stays at its default and the
    // file still loads with a warning.
    EXPECT_FALSE(loaded.profile->tablet);
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Warning, "unknown member \"tablte\""));
    engine::Console::StopCapture();

    DeviceProfile::SetCurrent(*loaded.profile);
    EXPECT_EQ(DeviceProfile::Current()->locale, "ja-JP");
    // The current profile is shared by the whole process; without the reset, later tests would run
    // with the Japanese locale.
    DeviceProfile::ResetCurrent();
    EXPECT_EQ(DeviceProfile::Current()->locale, "en-US");
}
