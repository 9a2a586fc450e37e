#include "PrivacyTestSupport.h"
#include "engine/FileIO.h"
#include "engine/Scenes.h"
#include "framework/core/NativeProxyUtility.h"
#include "framework/privacy/PrivacyPolicyView.h"
#include "framework/privacy/PrivacyPolicyViewController.h"
#include "platform/StandInPlatform.h"

using namespace privacytest;
using engine::Console;
using engine::LogLevel;
using platform::Journal;
using platform::PrivacyPopup;

namespace {

// The row is not automatic, so the service shows no popup by itself and each popup here comes from
// a test's own call to Show.
const std::string NoConsent = Consent(Row(23, "Strova.Privacy.PrivacyPolicyView"));

// Gives a named JSON member without outer braces, to be placed next to the consent node in the
// whole configuration.
std::string Screen(const std::string& members) { return "\"core.default_pp_screen\": {" + members + "}"; }

// Has no trailing comma, so whoever adds further members starts them with one.
const std::string Links =
    R"("termsOfServiceUrl": "https://example.com/tos", "privacyPolicyUrl": "https://example.com/pp")";

class PrivacyPolicyViewTest : public PrivacyTest {
protected:
    static std::shared_ptr<PrivacyPolicyView> NewView() { return std::make_shared<PrivacyPolicyView>(); }
    // The arguments of the last show request that reached the native popup.
    static std::vector<std::string> LastShown() {
        auto calls = Journal::Calls(PrivacyPopup::ClassName, "ShowTosAndPrivacyPolicyPopup");
        std::vector<std::string> out;
        // Calling back() on an empty list is undefined. The empty result lets callers check for
        // eight texts before they index.
        if (calls.empty()) return out;
        for (const auto& a : calls.back().args) out.push_back(a.AsString());
        return out;
    }
    void SetLanguage(const std::string& language, const std::string& region) {
        platform::DeviceProfile profile;
        profile.language = language;
        profile.region = region;
        // The provider takes over the device's language in Initialize, so the profile has to be
        // current first. In the other order it would keep the former language.
        platform::DeviceProfile::SetCurrent(profile);
        SystemLocaleProvider::Initialize();
    }
    // Finds the receiver by its object name, and gives null when there is none. Look it up afresh
    // each time, since it goes away when the popup closes.
    static Strova::Privacy::PrivacyPolicyViewController* Receiver() {
        return Strova::NativeProxyUtility::GetNativeProxy<PrivacyPolicyViewController>(
            PrivacyPolicyView::ProxyObjectName);
    }
};

std::vector<ConsentState> States(std::initializer_list<std::pair<ConsentType, ConsentStatus>> list) {
    std::vector<ConsentState> out;
    for (auto [t, s] : list) out.push_back({t, s});
    return out;
}

}  // namespace

TEST_F(PrivacyPolicyViewTest, ShowsTheConfiguredTextsAndGrantsEveryTypeAskedWhenClosed) {
    // Only the title and the pause flag are overridden, so the other texts must come from the
    // defaults.
    Start(Config(NoConsent, Screen(Links + R"(, "pauseEngineWhenDisplayingPopup": false, "popupTitle": "Hello")")));
    auto view = NewView();
    engine::Task<ConsentViewResult> shown = view->Show(States(
        {{ConsentType::PrivacyPolicy, ConsentStatus::Unknown}, {ConsentType::Over16YearsOld, ConsentStatus::Denied}}));

    // No frame has run since Show, so both native calls were made inside it.
    auto configured = Journal::Calls(PrivacyPopup::ClassName, "ConfigureTosAndPrivacyPolicyPopup");
    ASSERT_EQ(configured.size(), 1u);
    EXPECT_EQ(configured[0].args, platform::NativeArgs{false});
    // The order is fixed by the native call: title, message, terms label, policy label, button,
    // terms link, policy link, reminder.
    EXPECT_EQ(LastShown(), (std::vector<std::string>{
                               "Hello", "I confirm I have read and accept the Privacy Policy and Terms of Service.",
                               "Terms of Service", "Privacy Policy", "Accept & Continue", "https://example.com/tos",
                               "https://example.com/pp", "You need to accept the privacy policy first."}));
    ASSERT_NE(Receiver(), nullptr);
    EXPECT_EQ(Receiver()->Owner().name, "core_default_pp_tos_view");

    // No answer, no end: there is no time-out.
    Engine().RunFrames(120);
    EXPECT_FALSE(shown.IsCompleted());
    EXPECT_TRUE(view->IsShowing());
    ASSERT_TRUE(PrivacyPopup::IsShowing());

    PrivacyPopup::Accept();
    ASSERT_TRUE(RunUntilDone(shown));
    ASSERT_FALSE(shown.Result().HasError());
    // Over16YearsOld went in as Denied and comes out as Granted. The former status plays no part,
    // as closing the popup accepts everything it was shown for.
    EXPECT_EQ(*shown.Result().ConsentsStates(), States({{ConsentType::PrivacyPolicy, ConsentStatus::Granted},
                                                        {ConsentType::Over16YearsOld, ConsentStatus::Granted}}));
    EXPECT_FALSE(view->IsShowing());
    EXPECT_FALSE(PrivacyPopup::IsShowing());
    EXPECT_EQ(Receiver(), nullptr) << "the receiver goes once the popup closed";

    // The same view can show again once closed.
    engine::Task<ConsentViewResult> again = view->Show(States({{ConsentType::Analytics, ConsentStatus::Unknown}}));
    EXPECT_TRUE(PrivacyPopup::IsShowing());
    EXPECT_FALSE(again.IsCompleted());
}

TEST_F(PrivacyPolicyViewTest, LinksFollowTheDeviceLanguage) {
    struct Case {
        const char* name;
        const char* language;
        std::string rows;
        std::string tos;
        std::string pp;
        const char* error;
    };
    const std::string de =
        R"({"isoLanguageCode": "de", "termsOfServiceUrl": "https://de/tos", "privacyPolicyUrl": "https://de/pp"})";
    const std::string DE =
        R"({"isoLanguageCode": "DE", "termsOfServiceUrl": "https://DE/tos", "privacyPolicyUrl": "https://DE/pp"})";
    const std::string fr1 =
        R"({"isoLanguageCode": "fr", "termsOfServiceUrl": "https://fr1/tos", "privacyPolicyUrl": "https://fr1/pp"})";
    const std::string fr2 =
        R"({"isoLanguageCode": "fr", "termsOfServiceUrl": "https://fr2/tos", "privacyPolicyUrl": "https://fr2/pp"})";
    // The language matches but the terms link is no web link. It becomes empty and does not fall
    // back to the general terms link, while the policy link of the same row is still used.
    const std::string unsafe =
        R"({"isoLanguageCode": "de", "termsOfServiceUrl": "javascript:void", "privacyPolicyUrl": "https://de/pp"})";
    // Without an exact match the general links apply, so a row for "DE" does not serve the device
    // language "de". When a code appears twice, the earlier row wins.
    const Case cases[] = {
        {"the language's row", "de", de + "," + fr1, "https://de/tos", "https://de/pp", nullptr},
        {"codes compare exactly", "de", DE, "https://example.com/tos", "https://example.com/pp", nullptr},
        {"no rows", "de", "", "https://example.com/tos", "https://example.com/pp", nullptr},
        {"no row for the language", "es", de + "," + fr1, "https://example.com/tos", "https://example.com/pp", nullptr},
        {"the first of two rows", "fr", de + "," + fr1 + "," + fr2, "https://fr1/tos", "https://fr1/pp", nullptr},
        {"only web links reach the popup", "de", unsafe, "", "https://de/pp",
         "PrivacyPolicyView 'termsOfServiceUrl' in 'core.default_pp_screen' is not an http(s) link"},
    };
    for (const auto& c : cases) {
        Start(Config(NoConsent, Screen(Links + ", \"localizedUrls\": [" + c.rows + "]")));
        // The language is set before the view is made and shown, because Show picks the links from
        // it.
        SetLanguage(c.language, "");
        auto view = NewView();
        engine::Task<ConsentViewResult> shown =
            view->Show(States({{ConsentType::PrivacyPolicy, ConsentStatus::Unknown}}));
        std::vector<std::string> args = LastShown();
        // Stops here if the popup was not reached, since positions 5 and 6, the two links, are
        // read next.
        ASSERT_EQ(args.size(), 8u) << c.name;
        EXPECT_EQ(args[5], c.tos) << c.name;
        EXPECT_EQ(args[6], c.pp) << c.name;
        if (c.error) {
            EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, c.error)) << c.name;
        }
        // Closes this case's popup, so that the next case begins with none showing.
        PrivacyPopup::Accept();
        ASSERT_TRUE(RunUntilDone(shown)) << c.name;
    }
}

TEST_F(PrivacyPolicyViewTest, AMissingNodeShowsTheDefaultsWithoutLinks) {
    Start(Config(NoConsent));
    auto view = NewView();
    // With no types to ask about, the popup still shows and waits for a tap. The result is then an
    // empty list and not an error.
    engine::Task<ConsentViewResult> shown = view->Show({});
    // Pausing the engine is on unless the configuration turns it off.
    EXPECT_EQ(Journal::Calls(PrivacyPopup::ClassName, "ConfigureTosAndPrivacyPolicyPopup").at(0).args,
              platform::NativeArgs{true});
    EXPECT_EQ(LastShown(),
              (std::vector<std::string>{"Important Notice",
                                        "I confirm I have read and accept the Privacy Policy and Terms of Service.",
                                        "Terms of Service", "Privacy Policy", "Accept & Continue", "", "",
                                        "You need to accept the privacy policy first."}));
    PrivacyPopup::Accept();
    ASSERT_TRUE(RunUntilDone(shown));
    EXPECT_TRUE(shown.Result().ConsentsStates()->empty());
}

TEST_F(PrivacyPolicyViewTest, ALocalizationServiceTranslatesTheTextsItKnows) {
    // The configured text itself is the key for its translation. Only the title and the button are
    // known here, so "Terms of Service" stands for every text without a translation.
    FakeLocalization::texts = {{"Important Notice", "Wichtiger Hinweis"}, {"Accept & Continue", "Annehmen"}};
    Start(Config(NoConsent, Screen(Links), R"("localizationServiceType": "Tests.Privacy.FakeLocalization")"));
    auto view = NewView();
    engine::Task<ConsentViewResult> shown = view->Show({});
    std::vector<std::string> args = LastShown();
    ASSERT_EQ(args.size(), 8u);
    EXPECT_EQ(args[0], "Wichtiger Hinweis");
    EXPECT_EQ(args[2], "Terms of Service") << "an unknown key shows as configured";
    EXPECT_EQ(args[4], "Annehmen");
    EXPECT_EQ(args[5], "https://example.com/tos") << "links are no texts";
    PrivacyPopup::Accept();
    ASSERT_TRUE(RunUntilDone(shown));
}

TEST_F(PrivacyPolicyViewTest, AViewShowsOnceAtATimeButTwoViewsShareOneClose) {
    Start(Config(NoConsent, Screen(Links)));
    auto first = NewView();
    engine::Task<ConsentViewResult> running =
        first->Show(States({{ConsentType::PrivacyPolicy, ConsentStatus::Unknown}}));
    // The second call on a showing view fails at once and never reaches the native side. The first
    // call's task goes on waiting.
    engine::Task<ConsentViewResult> refused = first->Show(States({{ConsentType::Analytics, ConsentStatus::Unknown}}));
    ASSERT_TRUE(refused.IsCompleted());
    EXPECT_EQ(refused.Result().Error(), "Can't show multiple consent screens at once");
    EXPECT_EQ(Journal::Count(PrivacyPopup::ClassName, "ShowTosAndPrivacyPolicyPopup"), 1u)
        << "the running popup is left alone";
    EXPECT_TRUE(first->IsShowing());

    // The limit is kept per view, so another view may show while the first is still open.
    auto second = NewView();
    engine::Task<ConsentViewResult> alongside = second->Show(States({{ConsentType::Analytics, ConsentStatus::Denied}}));
    Engine().RunFrames(3);
    EXPECT_FALSE(running.IsCompleted());
    EXPECT_FALSE(alongside.IsCompleted());

    // There is one popup and one tap for two waiting views. Each ends with the types it was asked
    // about itself: PrivacyPolicy for the first and Analytics for the second.
    PrivacyPopup::Accept();
    ASSERT_TRUE(RunUntilDone(running));
    ASSERT_TRUE(RunUntilDone(alongside));
    EXPECT_EQ(*running.Result().ConsentsStates(), States({{ConsentType::PrivacyPolicy, ConsentStatus::Granted}}));
    EXPECT_EQ(*alongside.Result().ConsentsStates(), States({{ConsentType::Analytics, ConsentStatus::Granted}}));
    Engine().RunFrames(1);
    EXPECT_EQ(Receiver(), nullptr);
    // Looks for the scene object by name as well, so that no empty object stays behind after its
    // receiver is gone.
    EXPECT_EQ(Engine().GetScenes().FindByName(PrivacyPolicyView::ProxyObjectName, true), nullptr);
}

TEST_F(PrivacyPolicyViewTest, ThePopupPausesTheAppUntilItClosesAndTheMessageComesAfter) {
    Start(Config(NoConsent, Screen(Links)));
    std::vector<std::string> order;
    // Pauses, resumes and the end of the task go into one list, which makes their order testable.
    Engine().AppPaused.Add([&](bool paused) { order.push_back(paused ? "paused" : "resumed"); });
    auto view = NewView();
    engine::Task<ConsentViewResult> shown = view->Show({});
    shown.GetState()->AddContinuation([&] { order.push_back("closed"); });
    Engine().RunFrames(2);
    EXPECT_TRUE(Engine().IsPaused());
    PrivacyPopup::Accept();
    ASSERT_TRUE(RunUntilDone(shown));
    EXPECT_FALSE(Engine().IsPaused());
    // The app resumes before the task ends, so code that waits for consent runs in an engine that
    // is no longer paused.
    EXPECT_EQ(order, (std::vector<std::string>{"paused", "resumed", "closed"}));
}

TEST_F(PrivacyPolicyViewTest, SystemLocaleProviderReadsTheNativeLocale) {
    struct Case {
        const char* language;
        const char* country;
        const char* culture;
        const char* iso;
        const char* region;
    };
    // A region may be numeric, as in "en-419". "Nowhere" is no valid region and is dropped, which
    // leaves the culture "es". "k1" is no valid language, so the invariant culture "iv" is used,
    // yet its region "ZZ" is still reported.
    const Case cases[] = {
        {"de", "DE", "de-DE", "de", "DE"}, {"pt", "", "pt", "pt", ""}, {"en", "419", "en-419", "en", "419"},
        {"es", "Nowhere", "es", "es", ""}, {"", "", "", "iv", ""},     {"k1", "ZZ", "", "iv", "ZZ"},
    };
    Start(Config(NoConsent));
    for (const auto& c : cases) {
        // Forgets the former culture, so a case cannot pass on what the one before it left.
        SystemLocaleProvider::Reset();
        SetLanguage(c.language, c.country);
        EXPECT_EQ(SystemLocaleProvider::CultureInfo().name, c.culture) << c.language << "-" << c.country;
        EXPECT_EQ(SystemLocaleProvider::TwoLetterISOLanguageName(), c.iso) << c.language << "-" << c.country;
        EXPECT_EQ(SystemLocaleProvider::RegionInfo(), c.region) << c.language << "-" << c.country;
    }
    // The last case ended in the invariant culture, which writes decimals with a point.
    EXPECT_EQ(SystemLocaleProvider::CultureInfo().decimalSeparator, ".");
    SetLanguage("de", "AT");
    EXPECT_EQ(SystemLocaleProvider::CultureInfo().decimalSeparator, ",")
        << "the culture formats numbers as the device does";
    // Counts over all the reads above, so a single handle that was not given back would show here.
    EXPECT_EQ(platform::NativeBridge::StandIns().LiveHandles(), 0u) << "the native locale is released";

    // Without a native locale the process's own culture stays.
    platform::NativeBridge::StandIns().Unregister(platform::JavaLocale::ClassName);
    SystemLocaleProvider::Initialize();
    // The language was "de" just before, so "iv" shows that a failed lookup does not keep the
    // former device culture.
    EXPECT_EQ(SystemLocaleProvider::TwoLetterISOLanguageName(), "iv");
}
