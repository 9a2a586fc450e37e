#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

#include "engine/WorkInFlight.h"
#include "engine/Scenes.h"
#include "platform/HttpClient.h"
#include "platform/NativeObject.h"
#include "platform/StandInPlatform.h"
#include "sdk/FirebaseRemoteConfig.h"
#include "tests/sdk/SdkTestSupport.h"

using namespace sdktest;
using Talvane::HyperCasual::FirebaseRemoteConfig;
using Talvane::HyperCasual::QVSDK;

class RemoteConfig : public SdkTest {
protected:
    // Starts the SDK with analytics granted, so remote configuration starts and fetches at once.
    void StartWith(const std::string& remoteConfig) {
        // The argument is spliced in as raw JSON, so it must be a complete value. The profile has
        // to be set before Launch, which reads the current profile while building the engine.
        SetProfile("{\"remoteConfig\": " + remoteConfig + "}");
        Launch();
        // Tests call StartWith several times on one fixture object, so the counts from the earlier
        // start have to go.
        successes = failures = 0;
        // Written straight into the map, which raises no change event. The SDK must find the grant
        // already there when it starts.
        FakeConsentService::statuses[ConsentType::Analytics] = ConsentStatus::Granted;
        // Both handlers go in before StartQVSDK, so an event raised during the start itself is
        // counted too.
        FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add(engine::Event<>::Handler([this] { ++successes; }));
        FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent().Add(engine::Event<>::Handler([this] { ++failures; }));
        QVSDK::StartQVSDK();
    }
    // A return from the background: the next fetch.
    void BackFromBackground() {
        // The pause gets a frame of its own before the resume, so the two are seen as separate
        // changes.
        Engine().SendAppPause(true);
        Engine().RunFrames(1);
        Engine().SendAppPause(false);
        Engine().RunFrames(1);
    }
    // Runs frames as the headless program does, each after the exchanges in flight have ended.
    void RunWithExchanges(double seconds) {
        double end = Engine().GetClock().UnscaledTime() + seconds;
        while (Engine().GetClock().UnscaledTime() < end) {
            // The exchange takes real time while the clock is simulated. Without this wait the
            // half second could run out in a few quick steps before the server had answered.
            engine::WorkInFlight::WaitUntilIdle();
            Engine().Step();
        }
    }
    static std::map<std::string, std::string> Values() { return FirebaseRemoteConfig::Instance()->Values(); }
    int successes = 0, failures = 0;
};

TEST_F(RemoteConfig, BothPathsStoreTheTextFormOfEveryValue) {
    // The integer 5 and the fraction 0.5 keep their usual spelling, true gains a capital, null
    // becomes empty text and a nested object becomes JSON without spaces.
    const std::map<std::string, std::string> expected{{"a", "x"}, {"b", "5"}, {"c", "0.5"}, {"d", "True"},
                                                      {"e", ""},  {"f", R"({"x":[1,2]})"}};
    for (const char* reply : {"list", "json"}) {
        StartWith(std::string(R"({"reply": ")") + reply +
                  R"(", "fetches": [{"values": {"a": "x", "b": 5, "c": 0.5, "d": true, "e": null, "f": {"x": [1, 2]}}}]})");
        // No frame has run since the start, so the answer has not been taken in yet and even a key
        // that will exist reads as empty.
        EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("a"), "") << reply;
        Seconds(1);
        EXPECT_EQ(Values(), expected) << reply;
        EXPECT_EQ(successes, 1) << reply;
        EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigReady()) << reply;
        EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigFetched()) << reply;
        // An unknown key reads the same as "e", whose value was null: GetValueForKey cannot tell
        // the two apart, but Values can.
        EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("nope"), "") << reply;
    }
}

TEST_F(RemoteConfig, LaterAnswersReplaceKeepOrFailAsTheyCome) {
    struct Case {
        const char* name;
        const char* second;  // the fetch after a return from the background
        // Totals over both fetches. The first one always succeeds, so 2, 0 means the second did as
        // well, 1, 1 that it failed, and 1, 0 that it raised nothing.
        int successes, failures;
        std::map<std::string, std::string> values;
    };
    // Two kinds of empty answer differ: empty JSON text succeeds and leaves {"k": "1"} alone,
    // while an empty list succeeds and leaves no keys at all.
    const Case cases[] = {
        {"empty JSON text: nothing new", R"({"json": ""})", 2, 0, {{"k", "1"}}},
        {"a new object replaces the map", R"({"json": "{\"n\": 2}"})", 2, 0, {{"n", "2"}}},
        {"a repeated key keeps the last value", R"({"json": "{\"k\": \"1\", \"k\": \"2\"}"})", 2, 0, {{"k", "2"}}},
        {"bad JSON fails and keeps the map", R"({"json": "{\"k\": "})", 1, 1, {{"k", "1"}}},
        {"a JSON array fails", R"({"json": "[1]"})", 1, 1, {{"k", "1"}}},
        {"a JSON string fails", R"({"json": "\"k\""})", 1, 1, {{"k", "1"}}},
        {"a failed fetch keeps the map", R"({"fail": true})", 1, 1, {{"k", "1"}}},
        {"no answer", R"({"silent": true})", 1, 0, {{"k", "1"}}},
        {"an empty list empties the map", R"({"values": {}})", 2, 0, {}},
    };
    for (const auto& c : cases) {
        StartWith(std::string(R"({"fetches": [{"values": {"k": "1"}}, )") + c.second + "]}");
        Seconds(1);
        BackFromBackground();
        Seconds(1);
        EXPECT_EQ(successes, c.successes) << c.name;
        EXPECT_EQ(failures, c.failures) << c.name;
        EXPECT_EQ(Values(), c.values) << c.name;
        // Ready stays true even where the second fetch failed or never answered, because the first
        // had already delivered values.
        EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigReady()) << c.name;
    }
}

TEST_F(RemoteConfig, AFirstFailureMarksTheFetchEndedButNotReady) {
    StartWith(R"({"initialize": "fail"})");
    Seconds(1);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigFetched());
    EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigReady());
    // The failure came from initialisation, so the Java fetch method was never called.
    EXPECT_EQ(JournalCount(FirebaseRemoteConfig::JavaClass, "fetch"), 0u);

    // With no answer at all, neither event is raised and the fetch does not count as ended, unlike
    // the explicit failure above.
    StartWith(R"({"initialize": "silent"})");
    Seconds(1);
    EXPECT_EQ(successes + failures, 0);
    EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigFetched());
}

TEST_F(RemoteConfig, AnUnreadableListIsAFailure) {
    // No framework is needed, since ReadRemoteConfigs is called directly and only the native
    // bridge has to be in place.
    Launch(false);
    struct Case {
        const char* name;
        platform::NativeValue size;
        platform::NativeValue key;
    };
    // Each case breaks one thing. The first two have a usable key, so only the size can fail them;
    // the third has a valid size of 1, so reading gets as far as the element.
    const Case cases[] = {{"no size", platform::NativeValue("three"), platform::NativeValue("k")},
                          {"negative size", platform::NativeValue(int32_t{-1}), platform::NativeValue("k")},
                          {"an element without a text key", platform::NativeValue(int32_t{1}), platform::NativeValue(int32_t{3})}};
    for (const auto& c : cases) {
        auto list = std::make_shared<platform::NativeObject>("java.util.ArrayList");
        platform::NativeValue size = c.size, key = c.key;
        list->AddMethod("size", [size](const platform::NativeArgs&) { return size; });
        list->AddMethod("get", [key](const platform::NativeArgs&) {
            auto element = std::make_shared<platform::NativeObject>("element");
            element->AddField("key", key);
            element->AddField("value", "v");
            // Each call to get wraps a new element and so creates another handle that the reader
            // has to release.
            return platform::NativeValue(platform::NativeBridge::StandIns().Wrap(std::move(element)));
        });
        // Counted before the list is wrapped. Equality afterwards therefore shows that the reader
        // released the list's own handle as well as those of its elements, even on failure.
        size_t handles = platform::NativeBridge::StandIns().LiveHandles();
        std::string error;
        auto values = FirebaseRemoteConfig::ReadRemoteConfigs(platform::NativeBridge::StandIns().Wrap(list), error);
        EXPECT_FALSE(values) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(platform::NativeBridge::StandIns().LiveHandles(), handles) << c.name << ": a handle was not released";
    }
}

TEST_F(RemoteConfig, AnHmsOnlyDeviceNeitherInitialisesNorFetches) {
    // StartWith nests its argument under "remoteConfig", but this key belongs at the top level, so
    // the steps are written out here.
    SetProfile(R"({"hmsOnly": true})");
    Launch();
    FakeConsentService::statuses[ConsentType::Analytics] = ConsentStatus::Granted;
    QVSDK::StartQVSDK();
    Seconds(1);
    BackFromBackground();
    // Initialisation counts as done although getInstance was never called, so code waiting for it
    // is not held up.
    EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigInitialized());
    EXPECT_EQ(JournalCount(FirebaseRemoteConfig::JavaClass, "getInstance"), 0u);
    EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigFetched());
}

TEST_F(RemoteConfig, AUrlAnswersEachFetchWithItsBody) {
    httplib::Server server;
    // Atomic because the server's handler runs on another thread than the test, which resets the
    // count.
    std::atomic<int> requests{0};
    server.Get("/config.json", [&requests](const httplib::Request&, httplib::Response& response) {
        // The request number decides the reply: the first and third carry it as "round", the
        // second is a 503. The value read later shows which reply was kept.
        int n = ++requests;
        if (n == 2) response.status = 503;
        else response.set_content(R"({"INTERSTITIAL_AD_TIME_INTERVAL": 30, "round": )" + std::to_string(n) + "}", "application/json");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until the server is stopped, so it needs its own thread.
    std::thread thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (const char* reply : {"list", "json"}) {
        // Lets the second reply form see rounds 1, 2 and 3 again.
        requests = 0;
        StartWith(std::string(R"({"reply": ")") + reply + R"(", "url": "http://127.0.0.1:)" + std::to_string(port) +
                  R"(/config.json"})");
        RunWithExchanges(0.5);
        EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("round"), "1") << reply;
        EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("INTERSTITIAL_AD_TIME_INTERVAL"), "30") << reply;
        BackFromBackground();
        RunWithExchanges(0.5);
        // The 503 counts as one failure, and "round" keeps the 1 from the first reply.
        EXPECT_EQ(failures, 1) << reply;
        EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("round"), "1") << reply;
        BackFromBackground();
        RunWithExchanges(0.5);
        EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("round"), "3") << reply;
    }
    // Stopping comes first: it makes listen_after_bind return, without which join would wait
    // forever.
    server.stop();
    thread.join();
}
