#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/Scenes.h"
#include "platform/Journal.h"
#include "platform/NativeBridge.h"
#include "platform/StandInPlatform.h"

using namespace platform;
using engine::Console;
using engine::LogLevel;

namespace {
// The engine is a member, so it is built before SetUp and destroyed after TearDown; both resets of
// the bridge happen while it is alive.
class NativeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        NativeBridge::Reset();
        Console::StartCapture();
        // Lines left from an earlier capture could satisfy a HasCaptured check, so the buffer
        // starts empty.
        Console::ClearCaptured();
    }
    void TearDown() override {
        Console::StopCapture();
        NativeBridge::Reset();
    }
    engine::Engine e;
};

// A stand-in shaped like the publisher's analytics plugin.
std::shared_ptr<NativeClass> Analytics(std::vector<NativeArgs>& seen) {
    auto cls = std::make_shared<NativeClass>("com.talvane.sdk.firebase.core.Analytics");
    // Keeps a reference to the caller's vector, which must outlive every logEvent call made
    // through this class.
    cls->AddStatic("logEvent", [&seen](const NativeArgs& a) {
        seen.push_back(a);
        return NativeValue();
    });
    cls->AddStatic("getAppInstanceId", [](const NativeArgs&) { return NativeValue("instance-7"); });
    // The exception has to stop at the bridge: callers are expected to see a null value and a
    // logged error.
    cls->AddStatic("fail", [](const NativeArgs&) -> NativeValue { throw std::runtime_error("RemoteException"); });
    cls->AddField("RECEIVER", NativeValue("FirebaseManager"));
    return cls;
}

struct Receiver : engine::Component {
    ENGINE_COMPONENT(Receiver)
    std::vector<std::string> got;
    std::thread::id thread;
    // Accepts a single method name and returns false for others, to report them as not handled.
    // The argument is only a view, so it is copied before being kept.
    bool OnMessage(std::string_view method, std::string_view argument) override {
        if (method != "AppInstanceIdReceived") return false;
        got.push_back(std::string(argument));
        thread = std::this_thread::get_id();
        return true;
    }
};
}  // namespace

TEST_F(NativeBridgeTest, StaticCallsReachTheStandInAndAreJournaledWithTypedArguments) {
    std::vector<NativeArgs> seen;
    NativeBridge::StandIns().Register(Analytics(seen));
    const std::string cls = "com.talvane.sdk.firebase.core.Analytics";

    // Each element picks a different kind of value. The explicit int32_t and int64_t, and the f
    // suffix, keep int apart from long and float apart from double.
    NativeArgs args{"ad", int32_t{5}, int64_t{7}, 1.5f, 2.25, true, std::vector<std::string>{"a", "b"}};
    EXPECT_TRUE(NativeBridge::CallStatic(cls, "logEvent", args).IsNull());
    EXPECT_EQ(NativeBridge::CallStatic(cls, "getAppInstanceId").AsString(), "instance-7");
    EXPECT_EQ(NativeBridge::GetStatic(cls, "RECEIVER").AsString(), "FirebaseManager");

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], args);
    auto calls = Journal::Calls(cls, "logEvent");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, args);
    // The two calls are logEvent and getAppInstanceId.
    EXPECT_EQ(Journal::Count(cls), 2u);  // field reads are not calls
    // Every argument is written as an object keyed by its kind, so the int 5 and the long 7 can
    // still be told apart in the text.
    EXPECT_EQ(Journal::ToJson(calls[0])["args"].dump(),
              R"([{"string":"ad"},{"int":5},{"long":7},{"float":1.5},{"double":2.25},{"bool":true},)"
              R"({"string[]":["a","b"]}])");
    EXPECT_FALSE(Console::HasCaptured(LogLevel::Error, ""));
}

TEST_F(NativeBridgeTest, FailedCallsAreLoggedAndYieldNull) {
    std::vector<NativeArgs> seen;
    NativeBridge::StandIns().Register(Analytics(seen));
    struct Case {
        const char* cls;
        const char* method;
        const char* logged;
    };
    // One row for each way to fail: an unknown class, an unknown method of a known class, and a
    // method that throws.
    const Case cases[] = {
        {"com.talvane.privacy.PrivacyPopup", "ShowTosAndPrivacyPolicyPopup", "ClassNotFoundException: com.talvane.privacy.PrivacyPopup"},
        {"com.talvane.sdk.firebase.core.Analytics", "setConsentV2", "NoSuchMethodError"},
        {"com.talvane.sdk.firebase.core.Analytics", "fail", "threw: RemoteException"},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so a row cannot pass on a message logged by the one before.
        Console::ClearCaptured();
        EXPECT_TRUE(NativeBridge::CallStatic(c.cls, c.method, {"x"}).IsNull()) << c.method;
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, c.logged)) << c.method;
    }
    // A missing class or method is journaled with its error, so tests see what the app asked for.
    auto missing = Journal::Calls("com.talvane.privacy.PrivacyPopup");
    // Only the first row names this class, hence a single entry.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].error.find("ClassNotFoundException"), std::string::npos);
    // A missing field follows the same rule as a missing method: a null value and a logged error.
    EXPECT_TRUE(NativeBridge::GetStatic("com.talvane.sdk.firebase.core.Analytics", "NOPE").IsNull());
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "NoSuchFieldError"));
}

TEST_F(NativeBridgeTest, ObjectsLiveBehindHandlesUntilReleased) {
    auto locale = std::make_shared<NativeObject>("java.util.Locale");
    locale->AddMethod("getCountry", [](const NativeArgs&) { return NativeValue("DE"); });
    locale->AddField("language", NativeValue("de"));
    auto cls = std::make_shared<NativeClass>("java.util.Locale");
    // The lambda shares ownership of the locale, so the object itself survives the release below.
    // The later failure is therefore due to the handle alone.
    cls->AddStatic("getDefault", [locale](const NativeArgs&) { return NativeValue(NativeBridge::StandIns().Wrap(locale)); });
    NativeBridge::StandIns().Register(cls);

    NativeHandle h = NativeBridge::CallStatic("java.util.Locale", "getDefault").AsHandle();
    ASSERT_TRUE(h);
    EXPECT_EQ(NativeBridge::Call(h, "getCountry").AsString(), "DE");
    EXPECT_EQ(NativeBridge::Get(h, "language").AsString(), "de");
    // Calls on an instance are journaled under the name of its class, not under the handle.
    EXPECT_EQ(Journal::Count("java.util.Locale", "getCountry"), 1u);
    EXPECT_EQ(NativeBridge::StandIns().LiveHandles(), 1u);

    NativeBridge::Release(h);
    EXPECT_EQ(NativeBridge::StandIns().LiveHandles(), 0u);
    // After the release the handle still has its old value but refers to nothing, which is
    // reported differently from the null handle tried next.
    EXPECT_TRUE(NativeBridge::Call(h, "getCountry").IsNull());
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "invalid native handle"));
    EXPECT_TRUE(NativeBridge::Call(NativeHandle{}, "getCountry").IsNull());
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "NullPointerException"));
}

TEST_F(NativeBridgeTest, ProxiesAreCalledFromNativeThreads) {
    // A stand-in keeps the app's listener and calls it from its own thread, as a web view does.
    NativeHandle kept;
    auto banner = std::make_shared<NativeClass>("com.talvane.crosspromotion.WebViewBanner");
    banner->AddStatic("setListener", [&kept](const NativeArgs& a) {
        // Keeps only the handle; later calls through it are routed to the handler given to
        // CreateProxy.
        kept = a.at(0).AsHandle();
        return NativeValue();
    });
    NativeBridge::StandIns().Register(banner);

    // Guards events and handlerThread, which the handler writes from the native thread.
    std::mutex m;
    std::vector<std::string> events;
    std::thread::id handlerThread;
    // The handler captures locals by reference, so the proxy must not be called once this test has
    // returned.
    NativeHandle listener = NativeBridge::CreateProxy(
        "com.talvane.crosspromotion.WebViewAdEventListner", [&](const std::string& method, const NativeArgs& args) {
            std::lock_guard lock(m);
            events.push_back(method + ":" + args.at(0).AsString() + ":" + std::to_string(args.at(1).AsInt()));
            handlerThread = std::this_thread::get_id();
            return NativeValue(true);
        });
    NativeBridge::CallStatic("com.talvane.crosspromotion.WebViewBanner", "setListener", {listener});
    ASSERT_EQ(kept, listener);

    NativeValue answer;
    // Calling the proxy's handle runs the app's handler right here, on the native thread, and
    // passes its answer back. The join makes that answer readable by the main thread.
    std::thread native([&] { answer = NativeBridge::Call(kept, "OnAdEventReceived", {"ad-1", int32_t{3}, "{}"}); });
    native.join();
    EXPECT_TRUE(answer.AsBool());
    // Built from the method, the string "ad-1" and the int 3; the handler leaves the third
    // argument out.
    EXPECT_EQ(events, std::vector<std::string>{"OnAdEventReceived:ad-1:3"});
    EXPECT_NE(handlerThread, std::this_thread::get_id());
}

TEST_F(NativeBridgeTest, AnInjectedPlatformReceivesTheCalls) {
    // Implements the whole interface because its methods are required, but this test looks only at
    // CallStatic, which records the joined name and answers 42.
    struct Recording : INativePlatform {
        std::vector<std::string> calls;
        NativeResult CallStatic(const std::string& c, const std::string& m, const NativeArgs&) override {
            calls.push_back(c + "." + m);
            return {NativeValue(int32_t{42}), {}};
        }
        NativeResult Call(NativeHandle, const std::string&, const NativeArgs&) override { return {}; }
        NativeResult GetStatic(const std::string&, const std::string&) override { return NativeResult::Fail("no"); }
        NativeResult GetField(NativeHandle, const std::string&) override { return {}; }
        void Release(NativeHandle) override {}
        NativeHandle CreateProxy(const std::string&, ProxyHandler) override { return {}; }
    };
    auto recording = std::make_shared<Recording>();
    NativeBridge::SetPlatform(recording);
    EXPECT_EQ(NativeBridge::CallStatic("a.B", "c").AsInt(), 42);
    EXPECT_EQ(recording->calls, std::vector<std::string>{"a.B.c"});
    NativeBridge::SetPlatform(nullptr);
    EXPECT_TRUE(NativeBridge::CallStatic("a.B", "c").IsNull());  // the (empty) stand-ins again
}

TEST_F(NativeBridgeTest, MessagesFromAnotherThreadArriveOnTheMainThreadNextFrame) {
    // The object's name is the address that PostMessage uses to find its receiver.
    auto& manager = e.GetScenes().Create("FirebaseManager");
    auto& receiver = manager.AddComponent<Receiver>();

    std::thread native([] {
        NativeBridge::PostMessage("FirebaseManager", "AppInstanceIdReceived", "id-1");
        NativeBridge::PostMessage("NoSuchObject", "AppInstanceIdReceived", "id-2");
    });
    native.join();
    // The join guarantees that both messages were posted, so an empty list shows that they are
    // waiting for a frame.
    EXPECT_TRUE(receiver.got.empty());  // never synchronously

    e.Step();
    EXPECT_EQ(receiver.got, std::vector<std::string>{"id-1"});
    EXPECT_EQ(receiver.thread, std::this_thread::get_id());
    // A message whose target does not exist is dropped with an Info line, and does not keep the
    // other message from arriving.
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "no object named 'NoSuchObject'"));

    // A second frame shows that delivery took the message out of the queue.
    e.Step();
    EXPECT_EQ(receiver.got.size(), 1u);  // delivered once
}

TEST_F(NativeBridgeTest, JournalEntriesAreEmittedAndBelongToTheirEngine) {
    auto cls = std::make_shared<NativeClass>("com.vul.rondoandroidnative.Utils");
    cls->AddStatic("IsHmsOnly", [](const NativeArgs&) { return NativeValue(false); });
    NativeBridge::StandIns().Register(cls);

    std::vector<engine::Json> lines;
    // The listener writes to a local vector by reference, so it is removed by its key before the
    // test ends.
    auto key = engine::EventLog::Emitted().Add([&](const engine::Json& j) { lines.push_back(j); });
    NativeBridge::CallStatic("com.vul.rondoandroidnative.Utils", "IsHmsOnly", {int32_t{1}});
    engine::EventLog::Emitted().Remove(key);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].dump(),
              R"({"t":0.0,"type":"journal","target":"com.vul.rondoandroidnative.Utils","method":"IsHmsOnly",)"
              R"("args":[{"int":1}]})");

    // A call from a worker thread is recorded at once and emitted on the main thread.
    lines.clear();
    key = engine::EventLog::Emitted().Add([&](const engine::Json& j) { lines.push_back(j); });
    std::thread worker([] { NativeBridge::CallStatic("com.vul.rondoandroidnative.Utils", "IsHmsOnly"); });
    worker.join();
    // One call from the main thread and one from the worker. The entry is already in the journal
    // although its line is emitted only by the next step.
    EXPECT_EQ(Journal::Count("com.vul.rondoandroidnative.Utils"), 2u);
    EXPECT_TRUE(lines.empty());
    e.Step();
    EXPECT_EQ(lines.size(), 1u);
    engine::EventLog::Emitted().Remove(key);
    {
        engine::Engine next;  // a later engine (the next test) starts with an empty journal
        EXPECT_TRUE(Journal::Entries().empty());
        // Recorded in the inner engine's journal, so the outer count checked after this scope
        // stays at 2.
        NativeBridge::CallStatic("com.vul.rondoandroidnative.Utils", "IsHmsOnly");
        EXPECT_EQ(Journal::Count("com.vul.rondoandroidnative.Utils"), 1u);
    }
    EXPECT_EQ(Journal::Count("com.vul.rondoandroidnative.Utils"), 2u);  // the outer engine's own entries
}

TEST(NativeValue, ReadersWidenIntegersAndFallBackOnOtherKinds) {
    struct Case {
        NativeValue v;
        int32_t asInt;
        int64_t asLong;
        double asDouble;
        std::string asString;
    };
    // The numeric readers get -1 as their fallback. 1 << 40 is 1099511627776, too large for
    // int32_t, so AsInt falls back and does not cut it to 0, while AsLong and AsDouble return it.
    // A float is read only as a double, and the string "5" is not parsed as a number.
    const Case cases[] = {
        {int32_t{3}, 3, 3, 3.0, ""},
        {int64_t{1} << 40, -1, int64_t{1} << 40, 1099511627776.0, ""},
        {0.5f, -1, -1, 0.5, ""},
        {"5", -1, -1, -1.0, "5"},
        {NativeValue(), -1, -1, -1.0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.AsInt(-1), c.asInt) << c.v.ToJson().dump();
        EXPECT_EQ(c.v.AsLong(-1), c.asLong) << c.v.ToJson().dump();
        EXPECT_EQ(c.v.AsDouble(-1), c.asDouble) << c.v.ToJson().dump();
        EXPECT_EQ(c.v.AsString(), c.asString) << c.v.ToJson().dump();
    }
    EXPECT_TRUE(NativeValue(NativeHandle{}).IsNull());  // a null reference is null
    EXPECT_EQ(NativeValue(NativeHandle{9}).ToJson().dump(), R"({"object":9})");
}
