/*
 * Checks the places where a consent status can be kept: the preferences, a container of the data
 * service, and the advertising identifier's own status, which follows the platform. Some tests go
 * through the running ConsentService and others build a store or a ConsentStatusController
 * directly, so both the wiring by configuration and the store alone are covered. Two identifier
 * tests drive the platform through CapturingDevice, which holds the callbacks until the test calls
 * them; frames must then run before the change is announced.
 */
#include <optional>

#include "PrivacyTestSupport.h"
#include "engine/Preferences.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/privacy/data/ConsentStatusController.h"
#include "framework/privacy/data/DataServiceConsentStatusData.h"
#include "framework/privacy/data/PlatformAdvertisingIdentifierStatusData.h"
#include "framework/privacy/data/PreferencesConsentStatusData.h"

using namespace privacytest;
using engine::Console;
using engine::LogLevel;
using engine::Preferences;
using Strova::Privacy::Data::ConsentStatusController;
using Strova::Privacy::Data::DataServiceConsentStatusData;
using Strova::Privacy::Data::PlatformAdvertisingIdentifierStatusData;
using Strova::Privacy::Data::PreferencesConsentStatusData;

namespace {

// No store is named, so Consent's default, the preference store, is used. The row for type 8 gives
// the advertising identifier its view, which the AskForConsentAsync call below goes through.
const std::string PreferenceConsent =
    Consent(Row(23, "Tests.Privacy.ViewA") + "," + Row(8, "Strova.Privacy.AdvertisingIdentifierConsentView"));

class StatusStorage : public PrivacyTest {
protected:
    // Runs before any Start, so no identifier status is planted and the tests see what the
    // platform's answer itself leaves behind.
    StatusStorage() { advertisingIdentifierAnswered = false; }
};

// How the device answers the identifier request in a test: refuses, or keeps the callbacks for
// the test to call.
struct CapturingDevice {
    std::vector<platform::AdvertisingIdentifier::Callback> callbacks;
    bool refuse = false;
    // The handler keeps a pointer to this object, so the object must live as long as the platform
    // can still send it requests. When it refuses, the callback is dropped and no answer will
    // follow.
    void Install() {
        platform::AdvertisingIdentifier::SetDevice([this](platform::AdvertisingIdentifier::Callback cb) {
            if (refuse) return false;
            callbacks.push_back(std::move(cb));
            return true;
        });
    }
};

size_t IdentifierRequests() {
    return platform::Journal::Count("AdvertisingIdentifier", "RequestAdvertisingIdentifierAsync");
}

}  // namespace

// Writes through the service, looks at the raw preferences, then starts again on the same folder
// and reads through a new service. The Unknown entry matters: setting Unknown still writes the key
// rather than leaving it out.
TEST_F(StatusStorage, PreferenceStoreKeepsEachTypeUnderItsKeyAcrossLaunches) {
    struct Case {
        ConsentType type;
        const char* key;
        ConsentStatus status;
    };
    const Case cases[] = {
        {ConsentType::PrivacyPolicy, "consent_status_PrivacyPolicy", ConsentStatus::Granted},
        {ConsentType::Analytics, "consent_status_Analytics", ConsentStatus::Denied},
        {ConsentType::Profiling, "consent_status_Profiling", ConsentStatus::Granted},
        {ConsentType::Over16YearsOld, "consent_status_Over16YearsOld", ConsentStatus::Unknown},
    };
    Start(Config(PreferenceConsent));
    for (const auto& c : cases) Service()->SetConsentStatus(c.type, c.status);
    for (const auto& c : cases) {
        EXPECT_TRUE(Preferences::Current().HasKey(c.key)) << c.key;
        EXPECT_EQ(Preferences::Current().GetInt(c.key, -1), static_cast<int>(c.status)) << c.key;
    }

    Restart(Config(PreferenceConsent));
    for (const auto& c : cases) EXPECT_EQ(Service()->GetConsentStatus(c.type), c.status) << c.key;

    // A store built by hand needs no frames: both its tasks are complete when they are returned.
    PreferencesConsentStatusData store;
    EXPECT_TRUE(store.WaitForInitialization().IsCompleted());
    engine::Task<bool> saved = store.SaveConsentStatuses();
    ASSERT_TRUE(saved.IsCompleted());
    EXPECT_TRUE(saved.Result());
}

TEST_F(StatusStorage, AStoredValueThatIsNoStatusReadsUnknown) {
    folders.WriteConfig(Config(PreferenceConsent));
    // Written before the start so that the engine loads it. 7 and -1 are outside the known
    // statuses and "1" is text, so these read Unknown; 2 is a real status, Denied, and shows that
    // the rest of the file is still used.
    engine::WriteFileAtomically(folders.DataDir() / "preferences.json",
                                R"({"consent_status_PrivacyPolicy": 7, "consent_status_Analytics": "1",
                                    "consent_status_Profiling": -1, "consent_status_Over16YearsOld": 2})");
    Start(Config(PreferenceConsent));
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Unknown);
    EXPECT_TRUE(
        Console::HasCaptured(LogLevel::Warning, "Stored consent status 7 under 'consent_status_PrivacyPolicy'"));
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::Analytics), ConsentStatus::Unknown);  // text, not a number
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::Profiling), ConsentStatus::Unknown);
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::Over16YearsOld), ConsentStatus::Denied);
}

TEST_F(StatusStorage, AStoreNameThatMakesNoStoreLeavesEveryStatusUnknown) {
    for (const char* name : {"No.Such.Store", "Strova.Privacy.PrivacyPolicyView", ""}) {
        Start(Config("{}"));
        // Drops the messages of the start and of the previous name, so the error found below comes
        // from this controller.
        Console::ClearCaptured();
        ConsentStatusController controller(name);
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error,
                                         std::string("ConsentStatusController could not create instance of '") + name +
                                             "'. Consent statuses won't be saved. Check 'ConsentConfigNode'"))
            << name;
        controller.SetConsentStatus(ConsentType::Analytics, ConsentStatus::Granted);
        EXPECT_EQ(controller.GetConsentStatus(ConsentType::Analytics), ConsentStatus::Unknown) << name;
        EXPECT_FALSE(Preferences::Current().HasKey("consent_status_Analytics")) << name;
        engine::Task<bool> saved = controller.SaveConsentStatuses();
        EXPECT_TRUE(saved.IsCompleted() && !saved.Result()) << name;
    }
}

TEST_F(StatusStorage, DataServiceStoreWithoutTheDataModuleReportsAndDropsEverything) {
    const std::string missing =
        "DataServiceConsentStatusData requires Data module that is not installed. Either install Data module or change "
        "'$consentStatusDataTypeName' in '$ConsentConfigNode'.";
    // A missing data service is reported in two ways. With throwExceptions on, the constructor
    // throws; with it off, as in the second start, it logs the same text and leaves an object
    // whose reads give Unknown.
    Start(Config("{}", {}, {}, /*throwExceptions=*/true));
    try {
        DataServiceConsentStatusData store;
        ADD_FAILURE() << "no error without a data service";
    } catch (const Strova::InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()), missing);
    }

    Start(Config("{}"));
    DataServiceConsentStatusData store;
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, missing));
    Console::ClearCaptured();
    store.SetConsentStatus(ConsentType::Analytics, ConsentStatus::Granted);
    EXPECT_EQ(store.GetConsentStatus(ConsentType::Analytics), ConsentStatus::Unknown);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error,
                                     "DataServiceConsentStatusData requires 'DefaultLocalContainerKey' to be set. "
                                     "Setting/Getting status of consents will not work."));
    EXPECT_TRUE(store.WaitForInitialization().IsCompleted()) << "nothing would ever end the wait";
    engine::Task<bool> saved = store.SaveConsentStatuses();
    EXPECT_TRUE(saved.IsCompleted() && !saved.Result());
}

TEST_F(StatusStorage, DataServiceStoreUsesTheDefaultContainer) {
    // servicesConfig names the fake service by its registered type, so the framework creates it
    // and its constructor sets FakeDataService::last.
    Start(Config(Consent(Row(23, "Tests.Privacy.ViewA"), "Strova.Privacy.Data.DataServiceConsentStatusData"), {},
                 R"("dataServiceType": "Tests.Privacy.FakeDataService")"));
    ASSERT_NE(FakeDataService::last, nullptr);
    // A second store beside the one the service uses. Both reach the same values, so what this one
    // sets is seen through Service() below.
    DataServiceConsentStatusData store;

    engine::Task<void> ready = store.WaitForInitialization();
    EXPECT_FALSE(ready.IsCompleted());
    FakeDataService::last->InitializeContainer("other");
    EXPECT_FALSE(ready.IsCompleted()) << "another container does not count";
    FakeDataService::last->InitializeContainer("local");
    EXPECT_TRUE(ready.IsCompleted());
    EXPECT_TRUE(store.WaitForInitialization().IsCompleted()) << "an initialised container needs no wait";

    store.SetConsentStatus(ConsentType::Analytics, ConsentStatus::Denied);
    // 2 is the number of Denied. The path is the default container followed by the same key that
    // the preference store uses.
    EXPECT_EQ(FakeDataService::values["local/consent_status_Analytics"], 2);
    EXPECT_EQ(store.GetConsentStatus(ConsentType::Analytics), ConsentStatus::Denied);
    EXPECT_EQ(store.GetConsentStatus(ConsentType::Profiling), ConsentStatus::Unknown);

    FakeDataService::saveSucceeds = false;
    engine::Task<bool> saved = store.SaveConsentStatuses();
    ASSERT_TRUE(saved.IsCompleted());
    EXPECT_FALSE(saved.Result());
    EXPECT_EQ(FakeDataService::savedContainers, std::vector<std::string>{"local"});

    // Through the service the same store answers.
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::Analytics), ConsentStatus::Denied);

    // The store is already built, so the expected error shows that it asks for the container key
    // on access and does not keep the first answer.
    FakeDataService::containerKey = "";
    Console::ClearCaptured();
    EXPECT_EQ(store.GetConsentStatus(ConsentType::Analytics), ConsentStatus::Unknown);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "requires 'DefaultLocalContainerKey' to be set"));
}

TEST_F(StatusStorage, AdvertisingIdentifierStatusFollowsTheDeviceAnswer) {
    enum class Answer { Refuse, TrackingOn, TrackingOff };
    struct Case {
        const char* name;
        std::optional<int> stored;
        Answer answer;
        int storedAfter;
        std::vector<ConsentStatus> events;
        bool requestServed;
    };
    // Turning tracking off takes the stored 1 to 2 and announces Denied once. Tracking still on
    // leaves 1 and announces nothing, because the event stands for a change and not for an answer.
    // A refusal counts as Denied, so on a first start it stores 2, and a second refusal changes
    // nothing.
    const Case cases[] = {
        {"first start, refused", std::nullopt, Answer::Refuse, 2, {ConsentStatus::Denied}, false},
        {"refused again", 2, Answer::Refuse, 2, {}, false},
        {"first start, tracking on", std::nullopt, Answer::TrackingOn, 1, {ConsentStatus::Granted}, true},
        {"tracking still on", 1, Answer::TrackingOn, 1, {}, true},
        {"tracking turned off", 1, Answer::TrackingOff, 2, {ConsentStatus::Denied}, true},
    };
    for (const auto& c : cases) {
        CapturingDevice device;
        device.refuse = c.answer == Answer::Refuse;
        // The device goes in before the framework starts, because the start itself sends the
        // request, as the count of 1 below shows. The cases share one folder, so the preferences
        // of the case before are deleted.
        Start(Config(PreferenceConsent), [&] {
            device.Install();
            Preferences::Current().DeleteAll();
            if (c.stored) Preferences::Current().SetInt("consent_status_AdvertisingIdentifier", *c.stored);
        });
        std::vector<std::pair<ConsentType, ConsentStatus>> heard;
        // Added after the start and still in time, since even a refusal is announced in a later
        // turn.
        Service()->ConsentStatusChanged().Add([&](ConsentType t, ConsentStatus s) { heard.emplace_back(t, s); });
        EXPECT_EQ(IdentifierRequests(), 1u) << c.name;

        engine::Task<ConsentViewResult> asked = Service()->AskForConsentAsync(ConsentType::AdvertisingIdentifier);
        if (!device.refuse) {
            ASSERT_EQ(device.callbacks.size(), 1u) << c.name;
            device.callbacks[0]("id", c.answer == Answer::TrackingOn, "");
        }
        EXPECT_TRUE(heard.empty()) << c.name << ": announced in a later turn, after the store";
        ASSERT_TRUE(RunUntilDone(asked)) << c.name << ": waiting for the platform ends";
        Engine().RunFrames(2);

        EXPECT_EQ(Preferences::Current().GetInt("consent_status_AdvertisingIdentifier", -1), c.storedAfter) << c.name;
        std::vector<std::pair<ConsentType, ConsentStatus>> expected;
        for (ConsentStatus s : c.events) expected.emplace_back(ConsentType::AdvertisingIdentifier, s);
        EXPECT_EQ(heard, expected) << c.name;
        // The view hands back what it was given: asking never changes this status.
        ASSERT_FALSE(asked.Result().HasError()) << c.name;
        EXPECT_EQ(asked.Result().ConsentsStates()->size(), 1u) << c.name;
        EXPECT_EQ(Service()->GetConsentStatus(ConsentType::AdvertisingIdentifier),
                  static_cast<ConsentStatus>(c.storedAfter))
            << c.name;
    }
}

TEST_F(StatusStorage, AdvertisingIdentifierTakesOneAnswerPerRequestAndCannotBeSet) {
    CapturingDevice device;
    Start(Config(PreferenceConsent), [&] { device.Install(); });
    int events = 0;
    Service()->ConsentStatusChanged().Add([&](ConsentType, ConsentStatus) { ++events; });

    // While the request is out and nothing is stored: Unknown, and no second request.
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::AdvertisingIdentifier), ConsentStatus::Unknown);
    EXPECT_EQ(IdentifierRequests(), 1u);

    ASSERT_EQ(device.callbacks.size(), 1u);
    device.callbacks[0]("id", true, "");
    // Calls the same callback again with the opposite answer. The first call has settled the
    // request, so the status stays Granted and one event is counted.
    device.callbacks[0]("id", false, "too late");
    Engine().RunFrames(3);
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::AdvertisingIdentifier), ConsentStatus::Granted);
    EXPECT_EQ(events, 1);

    Service()->SetConsentStatus(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
    EXPECT_TRUE(Console::HasCaptured(
        LogLevel::Warning, "You can't set advertising identifier consent status. This action will have no effect!"));
    // The stored 1 is unchanged: a set call for this type warns and leaves the preference alone.
    EXPECT_EQ(Preferences::Current().GetInt("consent_status_AdvertisingIdentifier", -1), 1);

    // Nothing stored and no request out: reading asks the platform again.
    Preferences::Current().DeleteKey("consent_status_AdvertisingIdentifier");
    EXPECT_EQ(Service()->GetConsentStatus(ConsentType::AdvertisingIdentifier), ConsentStatus::Unknown);
    // The read returns Unknown at once and sends the request as a side effect, so the count goes
    // from 1 to 2 and the device holds a second callback.
    EXPECT_EQ(IdentifierRequests(), 2u);
    EXPECT_EQ(device.callbacks.size(), 2u);
}

TEST_F(StatusStorage, DefaultDeviceAnswersFromTheProfileInALaterFrame) {
    platform::DeviceProfile profile;
    profile.adTracking.enabled = false;
    platform::DeviceProfile::SetCurrent(profile);
    Start(Config(PreferenceConsent));
    // No key yet, so the answer did not arrive inside Start. A few frames later it is stored as 2,
    // Denied, since the profile has tracking off.
    EXPECT_FALSE(Preferences::Current().HasKey("consent_status_AdvertisingIdentifier"));
    Engine().RunFrames(3);
    EXPECT_EQ(Preferences::Current().GetInt("consent_status_AdvertisingIdentifier", -1), 2);
    // The identifier is personal: the journal names the request only.
    auto calls = platform::Journal::Calls("AdvertisingIdentifier");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].args.empty());
}
