#include "PrivacyTestSupport.h"
#include "engine/FileIO.h"
#include "engine/Preferences.h"
#include "sdk/QVSDK.h"

using namespace privacytest;
using engine::Console;
using engine::LogLevel;
using platform::Journal;
using platform::PrivacyPopup;
using Talvane::HyperCasual::QVSDK;

namespace {

// Reads from the source tree, so the tests see the configuration the game uses. An unreadable file
// gives an empty string instead of a failure, which is why the first test asserts on it before
// starting.
std::string ShippedConfig() {
    auto text = engine::ReadFile(std::filesystem::path(POPIT_SOURCE_DIR) / "resources/Core/config.json");
    return text ? *text : std::string();
}

class ConsentFlow : public PrivacyTest {};

}  // namespace

TEST_F(ConsentFlow, ShowConsentAsksThePrivacyPopupAndTheCloseGrantsBothTypes) {
    ASSERT_FALSE(ShippedConfig().empty());
    Start(ShippedConfig());
    SystemLocaleProvider::Initialize();
    std::vector<std::pair<ConsentType, ConsentStatus>> heard;
    // Subscribed before the ask, so the list holds the changes in the order they are announced.
    Service()->ConsentStatusChanged().Add([&](ConsentType t, ConsentStatus s) { heard.emplace_back(t, s); });

    engine::Task<void> consent = QVSDK::ShowConsent();
    Engine().RunFrames(30);
    ASSERT_FALSE(consent.IsCompleted()) << "the flow waits for the person";
    ASSERT_TRUE(PrivacyPopup::IsShowing());
    EXPECT_EQ(PrivacyPopup::Showing()->ppUrl, "https://example.com/privacy-policy");
    // The -1 is only the fallback handed to GetInt, so reading it back means the key is absent.
    EXPECT_EQ(engine::Preferences::Current().GetInt("consent_status_PrivacyPolicy", -1), -1) << "nothing stored before";

    PrivacyPopup::Accept();
    ASSERT_TRUE(RunUntilDone(consent));
    EXPECT_FALSE(consent.IsFaulted());
    // Comparing vectors checks order and count too: one event per type, PrivacyPolicy first.
    EXPECT_EQ(heard,
              (std::vector<std::pair<ConsentType, ConsentStatus>>{{ConsentType::PrivacyPolicy, ConsentStatus::Granted},
                                                                  {ConsentType::Analytics, ConsentStatus::Granted}}));
    // Granted is stored as 1, under one key per type.
    EXPECT_EQ(engine::Preferences::Current().GetInt("consent_status_PrivacyPolicy", -1), 1);
    EXPECT_EQ(engine::Preferences::Current().GetInt("consent_status_Analytics", -1), 1);
    EXPECT_FALSE(engine::Preferences::Current().HasKey("consent_status_Profiling")) << "only the types asked";
    EXPECT_FALSE(Console::HasCaptured(LogLevel::Error, ""));

    // A later launch knows the answer.
    Restart(ShippedConfig());
    // Nobody answers after the restart, so these values can only come from what the first launch
    // stored.
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Granted);
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::Analytics), ConsentStatus::Granted);
    Engine().RunFrames(5);
    EXPECT_FALSE(PrivacyPopup::IsShowing()) << "nothing asks by itself";
    EXPECT_EQ(Journal::Count(PrivacyPopup::ClassName), 0u);
}

TEST_F(ConsentFlow, ShowConsentEndsWithoutAConsentService) {
    Start(Config(Consent(Row(3, "Strova.Privacy.PrivacyPolicyView"))));
    // Shutting the core down takes the service away before the call. No frame runs afterwards, so
    // ShowConsent has to hand back a finished task; otherwise an awaiting caller would hang.
    Strova::Core::ShutDown(true);
    engine::Task<void> consent = QVSDK::ShowConsent();
    EXPECT_TRUE(consent.IsCompleted());
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "there is no consent service"));
    EXPECT_FALSE(PrivacyPopup::IsShowing());
}

TEST_F(ConsentFlow, ShowConsentWithoutAViewForTheTypesEndsWithTheError) {
    // Mask 1 is a single type, while ShowConsent asks for two. A partly served ask is refused
    // whole and not narrowed to the type that has a view.
    Start(Config(Consent(Row(1, "Strova.Privacy.PrivacyPolicyView"))));
    engine::Task<void> consent = QVSDK::ShowConsent();
    ASSERT_TRUE(RunUntilDone(consent));
    // The task carries no value, so the log is where the reason can be seen.
    EXPECT_TRUE(Console::HasCaptured(
        LogLevel::Error,
        "QVSDK: the consent flow ended with an error: Unable to ask for consent. Unsupported consent type."));
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Unknown);
}

TEST_F(ConsentFlow, ThePopupStandInChecksItsCallsAndOpensOnlyItsOwnLinks) {
    Start(Config(Consent(Row(3, "Strova.Privacy.PrivacyPolicyView"))));
    // Wrong calls fail as the Java side would, and show nothing.
    EXPECT_TRUE(
        platform::NativeBridge::CallStatic(PrivacyPopup::ClassName, "ShowTosAndPrivacyPolicyPopup", {"only one"})
            .IsNull());
    // The configure call takes one boolean, so a text is the wrong kind of argument.
    platform::NativeBridge::CallStatic(PrivacyPopup::ClassName, "ConfigureTosAndPrivacyPolicyPopup", {"yes"});
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "IllegalArgumentException"));
    EXPECT_FALSE(PrivacyPopup::IsShowing());
    EXPECT_FALSE(PrivacyPopup::OpenLink(PrivacyPopup::Link::PrivacyPolicy)) << "no popup, no link";

    // In order: title, message, the two link labels, the button, the terms link, the policy link
    // and the reminder. The policy link is left empty on purpose.
    platform::NativeArgs texts{"t", "d", "tos", "pp", "ok", "https://example.com/tos", "", "stay"};
    platform::NativeBridge::CallStatic(PrivacyPopup::ClassName, "ShowTosAndPrivacyPolicyPopup", texts);
    ASSERT_TRUE(PrivacyPopup::IsShowing());
    EXPECT_TRUE(PrivacyPopup::OpenLink(PrivacyPopup::Link::TermsOfService));
    EXPECT_FALSE(PrivacyPopup::OpenLink(PrivacyPopup::Link::PrivacyPolicy)) << "an empty link opens nothing";
    auto opened = Journal::Calls("UrlOpener", "OpenUrl");
    // Two links were tried and one call was recorded, so the empty one never reached the opener.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].args, platform::NativeArgs{"https://example.com/tos"});
    EXPECT_TRUE(PrivacyPopup::IsShowing()) << "opening a link keeps the popup up";
}

TEST_F(ConsentFlow, AnAcceptBeforeThePopupShowsClosesItAtOnce) {
    Start(ShippedConfig());
    PrivacyPopup::Accept();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "the tap closes it as soon as it shows"));
    int pauses = 0;
    // The flag is ignored, so a pause and a resume both count. Zero means neither happened.
    Engine().AppPaused.Add([&](bool) { ++pauses; });
    engine::Task<void> consent = QVSDK::ShowConsent();
    ASSERT_TRUE(RunUntilDone(consent));
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Granted);
    EXPECT_EQ(pauses, 0) << "a popup closed at once never paused the app";

    // The waiting tap was used up: the next popup stays until tapped again.
    engine::Task<ConsentViewResult> again = Service()->AskForConsentAsync(ConsentType::Analytics);
    // Analytics was granted just above, yet an explicit ask still shows the popup. A tap left over
    // from before would close it within these frames.
    Engine().RunFrames(10);
    EXPECT_FALSE(again.IsCompleted());
    EXPECT_TRUE(PrivacyPopup::IsShowing());
}
