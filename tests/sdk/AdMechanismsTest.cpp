/*
 * Checks how interstitials, rewarded videos and banners are divided between an ad provider and
 * house ads, according to configured intervals. A test fills in the configuration, starts the SDK,
 * sets what the fake provider and the fake house-ad service can offer, and then requests ads
 * through the QVSDK facade and counts who showed them. Values set before the start are picked up
 * by it; later ones need GetConfiguration as well. Closing a house ad takes effect one frame
 * later, so tests run a frame before they look for the resulting event.
 */
#include <gtest/gtest.h>

#include "sdk/BannerMechanism.h"
#include "sdk/InterstitialMechanism.h"
#include "sdk/RewardedMechanism.h"
#include "tests/sdk/AdsTestSupport.h"

using namespace sdktest;
using Strova::CrossPromo::AdUnit;
using Talvane::HyperCasual::BannerMechanism;
using Talvane::HyperCasual::InterstitialMechanism;
using Talvane::HyperCasual::QVSDK;
using Talvane::HyperCasual::RewardedMechanism;

namespace {

// The SDK started without an answer to consent (so no provider of its own), a scripted provider
// handed to its mechanisms, and a house-ad source.
class AdMechanisms : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        RegisterHouseAdTypes();
        // The fake service keeps its counters and ads in static members, so they are cleared
        // before and after each test.
        FakeCrossPromoService::Reset();
    }
    void TearDown() override {
        SdkTest::TearDown();
        FakeCrossPromoService::Reset();
    }
    // Configuration must be in place before this call. Tests driven by a table call it once per
    // row to launch again with new values. Without attachProvider the fake provider exists but no
    // mechanism knows it.
    void Start(bool attachProvider = true) {
        Launch();
        QVSDK::StartQVSDK();
        provider = &Engine().GetScenes().Create("provider").AddComponent<FakeProvider>();
        if (!attachProvider) return;
        Interstitial().SetAdsProvider(RefTo(*provider));
        Rewarded().SetAdsProvider(RefTo(*provider));
        Banner().SetAdsProvider(RefTo(*provider));
    }
    // A remote value as the next fetch would bring it.
    static void SetParameter(const std::string& key, const std::string& value) {
        (*QVSDK::Instance()->configuration)[key] = value;
    }
    static InterstitialMechanism& Interstitial() { return *QVSDK::Instance()->interstitialMechanism.Get(); }
    static RewardedMechanism& Rewarded() { return *QVSDK::Instance()->rewardedMechanism.Get(); }
    static BannerMechanism& Banner() { return *BannerMechanism::Instance(); }

    // Owned by the engine's scenes, not by the fixture. It is null until Start and replaced by
    // each further Start.
    FakeProvider* provider = nullptr;
};

}  // namespace

TEST_F(AdMechanisms, InterstitialHouseTurnsFollowTheInterval) {
    struct Case {
        const char* interval;
        bool providerReady;
        std::vector<bool> house;  // per request: a house ad (else the provider)
    };
    // With "3", requests 3 and 6 go to a house ad; with "1", every one does. "0" gives no turns
    // but lets a house ad step in when the provider has nothing. "-1" rules out even that, and
    // "abc" behaves as no turns at all.
    const Case cases[] = {
        {"3", true, {false, false, true, false, false, true}},
        {"1", true, {true, true, true}},
        {"0", true, {false, false, false}},
        {"0", false, {true, true}},
        {"-1", false, {false}},
        {"abc", true, {false, false, false}},
    };
    for (const Case& c : cases) {
        configuration["PlovInterstitialInterval"] = c.interval;
        FakeCrossPromoService::Reset();
        FakeCrossPromoService::available = true;
        Start();
        provider->interstitialReady = c.providerReady;
        for (size_t i = 0; i < c.house.size(); ++i) {
            // Both counters are read before the request, so the difference afterwards tells who
            // served it.
            int houseBefore = FakeCrossPromoService::Shows(AdUnit::Interstitial);
            size_t providerBefore = provider->calls.size();
            QVSDK::ShowInterstitial("exit_shop");
            bool house = FakeCrossPromoService::Shows(AdUnit::Interstitial) > houseBefore;
            EXPECT_EQ(house, c.house[i]) << c.interval << " request " << i + 1;
            if (!house && c.providerReady) {
                EXPECT_EQ(provider->calls.size(), providerBefore + 1) << c.interval;
            }
            // The close and the frame after it finish this house ad, so the next request does not
            // find it still open.
            if (house) FakeCrossPromoService::Last()->Close(false);
            Engine().RunFrames(1);
        }
    }
}

TEST_F(AdMechanisms, AnUnreadableIntervalTurnsHouseAdsOffAndAnEmptyOneKeepsTheLast) {
    configuration["PlovInterstitialInterval"] = "1";
    Start();
    EXPECT_EQ(Interstitial().cpInterstitialInterval, 1);
    SetParameter("PlovInterstitialInterval", "");
    Interstitial().GetConfiguration();
    EXPECT_EQ(Interstitial().cpInterstitialInterval, 1);
    // An empty value left the 1 untouched, but text that is no number replaces it with -1, the
    // setting under which no house ad is shown.
    SetParameter("PlovInterstitialInterval", "abc");
    Interstitial().GetConfiguration();
    EXPECT_EQ(Interstitial().cpInterstitialInterval, -1);
}

TEST_F(AdMechanisms, NothingToShowFailsOneFrameLaterAndTheDisplayCarriesTheLatestPlacement) {
    Start();
    provider->interstitialReady = false;
    int fails = 0;
    std::vector<std::string> placements;
    Interstitial().InterstitialFailEvent.Add(engine::Event<>::Handler([&] { ++fails; }));
    Interstitial().InterstitialDisplayEvent.Add([&](const std::string& p) { placements.push_back(p); });
    QVSDK::ShowInterstitial("exit_shop");
    // The failure is not raised from within ShowInterstitial; listeners hear of it in the next
    // frame.
    EXPECT_EQ(fails, 0);
    Engine().RunFrames(1);
    EXPECT_EQ(fails, 1);

    provider->interstitialReady = true;
    QVSDK::ShowInterstitial("exit_bridge");
    // The provider's own text is not passed on. Listeners get the placement of the latest request,
    // exit_bridge, and not exit_shop from the one that failed.
    provider->InterstitialDisplayEvent.Raise("something the network says");
    EXPECT_EQ(placements, (std::vector<std::string>{"exit_bridge"}));
}

TEST_F(AdMechanisms, AHouseInterstitialClosesAtTheEndOfTheFrameAndIsDestroyed) {
    configuration["PlovInterstitialInterval"] = "1";
    FakeCrossPromoService::available = true;
    Start();
    int closes = 0;
    Interstitial().InterstitialCloseEvent.Add(engine::Event<>::Handler([&] { ++closes; }));
    QVSDK::ShowInterstitial("exit_shop");
    FakeHouseAd* ad = FakeCrossPromoService::Last();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->shows, 1);
    ad->Close(false);
    // Close only marks the end here; the event and the destruction of the ad follow in the frame
    // below.
    EXPECT_EQ(closes, 0);
    Engine().RunFrames(1);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(ad->destroyed);
    // No further interstitial is held after the close, unlike rewarded videos, whose next one is
    // fetched at once.
    EXPECT_FALSE(Interstitial().HasHouseAd());
}

TEST_F(AdMechanisms, RewardedAlternatesAtTwoAndReadinessIsTheProvidersAlone) {
    configuration["PlovRewardedInterval"] = "2";
    FakeCrossPromoService::available = true;
    Start();
    std::vector<std::string> sources;
    for (int i = 0; i < 4; ++i) {
        int house = FakeCrossPromoService::Shows(AdUnit::Rewarded);
        // The fake provider records a video under its placement, so a rise in this count means
        // that it served the request.
        int before = provider->Count("video portal");
        QVSDK::ShowRewarded("portal");
        if (FakeCrossPromoService::Shows(AdUnit::Rewarded) > house) {
            sources.push_back("house");
            // Each house show ends before the next request, as a viewer would close it.
            for (const auto& ad : FakeCrossPromoService::handedOut)
                if (ad->shows > 0 && !ad->destroyed) ad->Close(true);
            Engine().RunFrames(1);
        } else if (provider->Count("video portal") > before) {
            sources.push_back("provider");
        }
    }
    // With an interval of 2 the house takes requests 2 and 4.
    EXPECT_EQ(sources, (std::vector<std::string>{"provider", "house", "provider", "house"}));

    // A provider with no video: not ready, even with a house video loaded ("0").
    SetParameter("PlovRewardedInterval", "0");
    Rewarded().GetConfiguration();
    provider->videoReady = false;
    EXPECT_TRUE(Rewarded().HasHouseAd());
    // With "0" the house video is only a fallback. Readiness reports the provider alone, so it is
    // false here, yet the show below still falls back to the loaded house video.
    EXPECT_FALSE(QVSDK::IsRewardedReady("portal"));
    int houseBefore = FakeCrossPromoService::Shows(AdUnit::Rewarded);
    QVSDK::ShowRewarded("portal");
    EXPECT_EQ(FakeCrossPromoService::Shows(AdUnit::Rewarded), houseBefore + 1);
}

TEST_F(AdMechanisms, AHouseVideosCloseIsSuccessOrCancelByItsRewardAndTheNextOneIsFetched) {
    configuration["PlovRewardedInterval"] = "1";
    FakeCrossPromoService::available = true;
    Start(/*attachProvider=*/false);
    for (bool reward : {true, false}) {
        int success = 0, cancel = 0;
        auto s = Rewarded().VideoSuccessEvent.Add(engine::Event<>::Handler([&] { ++success; }));
        auto c = Rewarded().VideoCanceledEvent.Add(engine::Event<>::Handler([&] { ++cancel; }));
        // With no provider attached readiness does look at the house video, in contrast to the
        // case of a provider without a video.
        EXPECT_TRUE(QVSDK::IsRewardedReady("portal")) << "without a provider a house video counts";
        QVSDK::ShowRewarded("portal");
        FakeHouseAd* ad = FakeCrossPromoService::Last();
        // Read after the show and before the close, so the one extra ad counted below is the one
        // fetched because of the close.
        size_t handed = FakeCrossPromoService::handedOut.size();
        ad->Close(reward);
        EXPECT_EQ(success + cancel, 0) << "one frame later";
        Engine().RunFrames(1);
        EXPECT_EQ(success, reward ? 1 : 0);
        EXPECT_EQ(cancel, reward ? 0 : 1);
        EXPECT_TRUE(ad->destroyed);
        EXPECT_EQ(FakeCrossPromoService::handedOut.size(), handed + 1) << "the next one at once";
        // The handlers refer to this round's counters, so they are removed before those go out of
        // scope.
        Rewarded().VideoSuccessEvent.Remove(s);
        Rewarded().VideoCanceledEvent.Remove(c);
    }
}

TEST_F(AdMechanisms, ARewardedTurnShowsOnlyARewardedHouseAd) {
    configuration["PlovRewardedInterval"] = "1";
    // Besides the usual ads the service now hands out plain ones, which must not be used for a
    // rewarded turn.
    FakeCrossPromoService::available = FakeCrossPromoService::plain = true;
    Start(/*attachProvider=*/false);
    int fails = 0;
    Rewarded().VideoFailEvent.Add([&](const std::string&) { ++fails; });
    EXPECT_FALSE(QVSDK::IsRewardedReady("portal"));
    QVSDK::ShowRewarded("portal");
    Engine().RunFrames(1);
    // Proves that a plain ad was really handed out; with an empty list the loop below would check
    // nothing.
    ASSERT_FALSE(FakeCrossPromoService::plainHandedOut.empty());
    for (const auto& ad : FakeCrossPromoService::plainHandedOut) EXPECT_EQ(ad->shows, 0);
    EXPECT_EQ(fails, 1);
    EXPECT_FALSE(Rewarded().HasHouseAd());
}

TEST_F(AdMechanisms, BannerRotationGivesShowsOneFourSevenToHouseBanners) {
    // The count starts with a house turn: of seven shows, 1, 4 and 7 are the house's.
    // Interstitials differ, as their first house turn with "3" is the third request.
    configuration["PlovBannerInterval"] = "3";
    configuration["BannerRefreshTime"] = "5";
    FakeCrossPromoService::available = true;
    Start();
    QVSDK::ShowBanner();
    std::vector<bool> house;
    int providerShows = 0;
    for (int show = 0; show < 7; ++show) {
        house.push_back(Banner().plovOnScreen);
        int now = provider->Count("banner show");
        if (!Banner().plovOnScreen) {
            // On the provider's turn its show count has to rise by exactly one per refresh.
            EXPECT_EQ(now, providerShows + 1);
        }
        providerShows = now;
        // Slightly more than the 5 s refresh period, so each round passes one refresh and not two.
        Seconds(5.1);
    }
    EXPECT_EQ(house, (std::vector<bool>{true, false, false, true, false, false, true}));
}

TEST_F(AdMechanisms, TheRefreshPeriodIsTwentyUnlessItIsAUsablePositiveNumber) {
    struct Case {
        const char* value;  // nullptr: absent
        float seconds;
        bool warned;
    };
    // Absent and "0" mean the default of 20 s without a warning. A negative number, text, and
    // 1e60, which is beyond the range of a float, also give 20 but are logged.
    const Case cases[] = {{nullptr, 20, false}, {"0", 20, false}, {"7.5", 7.5f, false},
                          {"-5", 20, true},     {"abc", 20, true}, {"1e60", 20, true}};
    for (const Case& c : cases) {
        // The configuration outlives a row, so an absent value has to be erased explicitly.
        if (c.value) configuration["BannerRefreshTime"] = c.value;
        else configuration.erase("BannerRefreshTime");
        Start();
        QVSDK::ShowBanner();
        EXPECT_FLOAT_EQ(Banner().refreshTimer, c.seconds) << (c.value ? c.value : "absent");
        // Either of two messages counts, as a value can be rejected with different wordings.
        bool warned = false;
        for (const auto& line : engine::Console::Captured())
            warned = warned || line.text.find("BannerRefreshTime") != std::string::npos ||
                     line.text.find("plov banner time refresh parse error") != std::string::npos;
        EXPECT_EQ(warned, c.warned) << (c.value ? c.value : "absent");
    }
}

TEST_F(AdMechanisms, AFullScreenAdHidesTheBannerWhichComesBackOnlyWhenStillWanted) {
    Start();
    QVSDK::ShowBanner();
    ASSERT_TRUE(Banner().bannerOnScreen);
    QVSDK::ShowRewarded("portal");
    EXPECT_FALSE(Banner().bannerOnScreen);
    // Despite its name this flag is also set for a rewarded video.
    EXPECT_TRUE(Banner().interstitialOnScreen);
    // Raising the facade's event plays the end of the video, which is what brings the banner back.
    QVSDK::VideoSuccessEvent().Raise();
    EXPECT_TRUE(Banner().bannerOnScreen) << "back after the video";

    // Withdraws the wish for a banner, kept in bannerShouldBeShowed, so the close of the next
    // full-screen ad leaves it hidden.
    QVSDK::HideBanner();  // the game hides it itself
    QVSDK::ShowInterstitial("exit_shop");
    QVSDK::InterstitialCloseEvent().Raise();
    EXPECT_FALSE(Banner().bannerOnScreen);
    EXPECT_FALSE(Banner().bannerShouldBeShowed);
}

TEST_F(AdMechanisms, AHouseBannerIsKeptUntilItsScreenTimePassesTheRefreshPeriod) {
    configuration["PlovBannerInterval"] = "1";
    configuration["BannerRefreshTime"] = "10";
    FakeCrossPromoService::available = true;
    Start();
    int shown = 0;
    QVSDK::BannerDisplayEvent().Add(engine::Event<>::Handler([&] { ++shown; }));
    QVSDK::ShowBanner();
    FakeHouseAd* first = FakeCrossPromoService::Last();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shown, 1) << "the house banner's display is the facade's";
    Seconds(6);
    QVSDK::HideBanner();
    // Screen time so far is below the period, so hiding the banner does not destroy it and the
    // next show reuses the same ad.
    EXPECT_FALSE(first->destroyed) << "6 s of 10";
    QVSDK::ShowBanner();
    EXPECT_EQ(FakeCrossPromoService::Last(), first) << "kept between displays";
    Seconds(6);
    QVSDK::HideBanner();
    // The two displays of 6 s add up to 12 s, past the period of 10, so this time hiding it ends
    // the ad and the next show fetches another.
    EXPECT_TRUE(first->destroyed) << "12 s of 10";
    QVSDK::ShowBanner();
    EXPECT_NE(FakeCrossPromoService::Last(), first);
}
