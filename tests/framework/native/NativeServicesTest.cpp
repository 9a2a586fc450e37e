#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "framework/core/Core.h"
#include "framework/core/NativeProxyUtility.h"
#include "framework/native/AndroidFirebaseCrashlyticsService.h"
#include "framework/native/AndroidFirebaseMessagingComponent.h"
#include "framework/native/AndroidFirebaseMessagingService.h"
#include "framework/native/NativeServiceTypes.h"
#include "platform/DeviceProfile.h"
#include "platform/Journal.h"
#include "platform/NativeBridge.h"
#include "platform/SdkStandIns.h"
#include "tests/framework/core/FrameworkFixture.h"

using TLSDK::FirebaseCrashlytics::Android::AndroidFirebaseCrashlyticsService;
using TLSDK::FirebaseMessaging::Android::AndroidFirebaseMessagingComponent;
using TLSDK::FirebaseMessaging::Android::AndroidFirebaseMessagingService;

namespace {
// The Java class under which the journal files the plugin's calls; counts are taken against this
// name.
constexpr const char* Messaging = "com.talvane.plugins.firebase.messaging.TLFirebaseMessagingService";
// The engine object that native code addresses its messages to. The service must report the same
// name, or posted messages would miss it.
constexpr const char* Receiver = "TLFirebaseMessagingReceiver";
}  // namespace

// The framework started with the crash and push services over the stand-ins of a device profile.
class NativeServices : public ::testing::Test {
protected:
    // The types must be known before AutoStart, which creates the services from them.
    void SetUp() override { Strova::Native::RegisterNativeServiceTypes(); }
    void TearDown() override {
        platform::NativeBridge::Reset();
        platform::DeviceProfile::ResetCurrent();
    }
    engine::Engine& Start(const std::string& profile = "{}") {
        auto loaded = platform::DeviceProfile::Parse(profile);
        EXPECT_TRUE(loaded) << loaded.error;
        platform::DeviceProfile::SetCurrent(*loaded.profile);
        // With exceptions switched off, misuse such as a second Initialize ends up in the log,
        // where the tests look for it.
        folders.WriteConfig(R"({"servicesFacade": {"servicesConfig": {}}, "diagnostics": {"throwExceptions": false}})");
        engine::Engine& e = folders.Restart();
        // Cleared after the engine restart but before AutoStart, so what the services log while
        // starting can still be checked.
        engine::Console::ClearCaptured();
        platform::NativeBridge::Reset();
        platform::SdkStandIns::Install();
        Strova::Core::AutoStart();
        return e;
    }
    // Looked up at each call and not kept, since a further Start brings up the framework again.
    static std::shared_ptr<AndroidFirebaseMessagingService> Push() {
        return Strova::Core::GetService<AndroidFirebaseMessagingService>();
    }
    static std::shared_ptr<AndroidFirebaseCrashlyticsService> Crash() {
        return Strova::Core::GetService<AndroidFirebaseCrashlyticsService>();
    }
    FrameworkFixture folders;
};

// Every operation must reach the Java class once, in call order, with its argument tagged by type.
TEST_F(NativeServices, CrashReportingForwardsEveryOperationWithItsTypedValue) {
    engine::Engine& e = Start();
    auto crash = Crash();
    ASSERT_TRUE(crash && crash->IsInitialized());
    // The C++ type of the value decides the tag on the native side, hence the explicit std::string
    // and int32_t: 3 must arrive as an int and 1.5f as a float.
    crash->SetCustomKey("s", std::string("v"));
    crash->SetCustomKey("i", int32_t{3});
    crash->SetCustomKey("f", 1.5f);
    crash->SetCustomKey("b", true);
    crash->LogMessage("m");
    crash->SetUserId("u");
    crash->LogException(std::runtime_error("boom"));
    crash->SetCrashlyticsCollectionEnabled(false);
    crash->CrashlyticsCrash();
    e.RunFrames(1);  // a test crash never ends the process
    std::vector<std::string> seen;
    // Turns each call into one line, the method followed by its arguments as JSON, so
    // SetCustomKey("i", 3) becomes setCustomKey {"string":"i"} {"int":3}.
    for (const auto& entry : platform::Journal::Calls(AndroidFirebaseCrashlyticsService::FirebaseCrashlyticsJavaClass)) {
        std::string line = entry.method;
        for (const auto& a : entry.args) line += " " + a.ToJson().dump();
        seen.push_back(line);
    }
    // Comparing the whole list also catches a missing, repeated or additional call on this class,
    // including one made during start-up. An exception arrives as its message text alone.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        R"(setCustomKey {"string":"s"} {"string":"v"})", R"(setCustomKey {"string":"i"} {"int":3})",
                        R"(setCustomKey {"string":"f"} {"float":1.5})", R"(setCustomKey {"string":"b"} {"bool":true})",
                        R"(logMessage {"string":"m"})", R"(setUserId {"string":"u"})", R"(logException {"string":"boom"})",
                        R"(setCrashlyticsCollectionEnabled {"bool":false})", "crashTest"}));
}

// Misuse is reported and not fatal: a second start logs an error, a second stop a warning, both
// with the full type name.
TEST_F(NativeServices, StartingOrStoppingTwiceIsRefusedWithALog) {
    Start();
    auto crash = Crash();
    // AutoStart has already initialized the service, so this is the second time.
    crash->Initialize();
    EXPECT_TRUE(engine::Console::HasCaptured(
        engine::LogLevel::Error,
        "Cannot initialize service of type 'TLSDK.FirebaseCrashlytics.Android.AndroidFirebaseCrashlyticsService'. It's already initialized."));
    crash->Deinitialize();
    crash->Deinitialize();
    EXPECT_TRUE(engine::Console::HasCaptured(
        engine::LogLevel::Warning,
        "Cannot deinitialize service of type 'TLSDK.FirebaseCrashlytics.Android.AndroidFirebaseCrashlyticsService'. It is not initialized."));
    auto push = Push();
    // Stopping the push service must also take down its receiver, so the proxy lookup by name
    // finds nothing afterwards.
    push->Deinitialize();
    EXPECT_EQ(Strova::NativeProxyUtility::GetNativeProxy<AndroidFirebaseMessagingComponent>(Receiver), nullptr);
}

// The token is delivered asynchronously: the service counts as initialized at once, and the token
// reads as empty until the plugin reports one.
TEST_F(NativeServices, ThePushTokenArrivesLaterAndALaterOneReplacesIt) {
    engine::Engine& e = Start(R"({"push": {"token": "first", "latencySeconds": 1}})");
    auto push = Push();
    ASSERT_TRUE(push->IsInitialized());  // it does not wait for the token
    EXPECT_EQ(push->ReceiverObjectName(), Receiver);
    std::vector<std::string> tokens;
    // Added before time advances, so the first token is seen as well.
    push->TokenReceived().Add([&tokens](const std::string& t) { tokens.push_back(t); });
    EXPECT_EQ(push->PushToken(), "");
    // Just past the profile's latency of 1 second.
    e.AdvanceSeconds(1.1);
    EXPECT_EQ(push->PushToken(), "first");
    // Imitates the plugin sending a refreshed token; the message takes effect in the next frame.
    // The new token replaces the old one and raises the event again.
    e.PostMessage(Receiver, "OnTokenFetchSucceeded", "second");
    e.RunFrames(1);
    EXPECT_EQ(push->PushToken(), "second");
    EXPECT_EQ(tokens, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Info, "AndroidFirebaseMessagingComponent::OnTokenFetchSucceeded"));
    // A failure once started changes nothing.
    int failed = 0;
    // Listens for the failure event, which must stay silent because initialization is already
    // over.
    push->InitializationFailed().Add(engine::Event<>::Handler([&failed] { ++failed; }));
    e.PostMessage(Receiver, "OnTokenFetchFailed", "oops");
    e.RunFrames(1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(push->IsInitialized());
}

// A message id in the extras marks them as a push message. With it, talvane.reward is kept while
// the id itself and "other" are left out. Without it nothing is kept, even though the same reward
// key is there.
TEST_F(NativeServices, LaunchExtrasKeepThePublishersKeysWhenTheyCarryAMessage) {
    struct Case {
        const char* extras;
        std::map<std::string, std::string> data;
        int messages;
    };
    const Case cases[] = {
        {R"({"google.message_id": "m1", "talvane.reward": "50", "other": "x"})", {{"talvane.reward", "50"}}, 1},
        {R"({"talvane.reward": "50", "other": "x"})", {}, 0},
    };
    for (const auto& c : cases) {
        Start(std::string(R"({"push": {"launchExtras": )") + c.extras + "}}");
        auto push = Push();
        // The service read them at start; a second read of the same message raises nothing.
        EXPECT_EQ(push->GetData(), c.data) << c.extras;
        EXPECT_EQ(push->HasData(), !c.data.empty()) << c.extras;
        int messages = 0;
        // Attached after the start, so a message raised during start-up is not counted here. The
        // count covers just the Fetch below, which meets the same message again.
        push->MessageReceived().Add(engine::Event<>::Handler([&messages] { ++messages; }));
        push->Fetch();
        EXPECT_EQ(messages, 0) << c.extras;
        // Shows whether the read at start recognized a message; the row's count serves merely as
        // yes or no.
        EXPECT_EQ(engine::Console::HasCaptured(engine::LogLevel::Info, "Intent extras contain message, storing data"),
                  c.messages > 0)
            << c.extras;
    }
    // The default profile has no launch extras, which is a normal launch: an info line and no
    // data.
    Start();
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Info, "Intent extras null"));
    EXPECT_FALSE(Push()->HasData());
}

// Five messages arrive at seconds 1 to 5. The first is stored, the second repeats its id and is
// dropped without changing the data, and the other three are malformed: broken JSON, data that is
// not an object, and a root that is not an object.
TEST_F(NativeServices, PushMessagesStoreTheirDataOnceAndBadOnesAreIgnored) {
    engine::Engine& e = Start(R"({"push": {"messages": [
        {"atSeconds": 1, "json": {"messageId": "a", "data": {"talvane.k": "v", "n": 2}}},
        {"atSeconds": 2, "json": {"messageId": "a", "data": {"talvane.k": "again"}}},
        {"atSeconds": 3, "json": "{not json"},
        {"atSeconds": 4, "json": {"data": "text"}},
        {"atSeconds": 5, "json": [1, 2]}]}})");
    auto push = Push();
    int messages = 0;
    push->MessageReceived().Add(engine::Event<>::Handler([&messages] { ++messages; }));
    // Runs past the last message, so all five have been handled before the checks.
    e.AdvanceSeconds(6);
    EXPECT_EQ(messages, 1);
    // The value is still "v" and not "again", and the number 2 is stored as the text "2". Unlike
    // with launch extras, a key without the talvane. prefix is kept here.
    EXPECT_EQ(push->GetData(), (std::map<std::string, std::string>{{"talvane.k", "v"}, {"n", "2"}}));
    EXPECT_TRUE(engine::Console::HasCaptured(engine::LogLevel::Info, "Notification data talvane.k = v"));
    size_t ignored = 0;
    // Adds 1 for each warning that mentions "ignored". Exactly three are expected, so the repeated
    // id must not be reported this way.
    for (const auto& entry : engine::Console::Captured())
        ignored += entry.level == engine::LogLevel::Warning && entry.text.find("ignored") != std::string::npos;
    EXPECT_EQ(ignored, 3u);
    push->ClearNotifications();
    EXPECT_EQ(platform::Journal::Count(Messaging, "clearNotifications"), 1u);
}

// On such a device the service still counts as initialized, so callers need no special case. It
// makes no call on the plugin's class, not even while starting, and sets up no receiver.
TEST_F(NativeServices, AnHmsOnlyDeviceNeverContactsThePushPlugin) {
    Start(R"({"hmsOnly": true})");
    EXPECT_TRUE(Push()->IsInitialized());
    EXPECT_EQ(platform::Journal::Count(Messaging), 0u);
    EXPECT_EQ(Strova::NativeProxyUtility::GetNativeProxy<AndroidFirebaseMessagingComponent>(Receiver), nullptr);
}
