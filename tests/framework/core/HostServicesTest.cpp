/*
 * Runs the framework's core services inside a real engine and checks what they do over simulated
 * frames and seconds. HostFixture writes a configuration, starts the engine and brings Core up,
 * after which a test steps the engine and looks at counters, events or the captured console. Tests
 * that need no Core use the plain fixture or no engine at all. The type registry and the logger
 * outlive a single test, so types registered here stay known and the logger's outputs have to be
 * put back.
 */
#include <gtest/gtest.h>

#include <map>

#include "FrameworkFixture.h"
#include "engine/Clock.h"
#include "engine/Scenes.h"
#include "engine/TypeRegistry.h"
#include "framework/core/AsyncCoreService.h"
#include "framework/core/CoreService.h"
#include "framework/core/config/Config.h"
#include "framework/core/logger/Log.h"
#include "framework/core/services/ServiceSlots.h"
#include "framework/core/Core.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/NativeProxyUtility.h"
#include "framework/core/initialization/CoreInitializer.h"
#include "framework/core/services/FrameHostService.h"
#include "framework/core/services/IFrameHostService.h"
#include "framework/core/services/IInputService.h"
#include "framework/core/utility/ReflectionUtility.h"

using namespace Strova;
using engine::Console;
using engine::LogLevel;

namespace {
// Core with only the framework's own services, over a small configuration.
class HostFixture : public FrameworkFixture {
public:
    // The order matters: the configuration has to exist before the engine starts, and the type
    // filter has to be set before Core looks for services. The filter keeps out types that tests
    // leave in the global registry under the Tests. prefix. A type that the configuration names
    // outright is still used, as the plugins test shows with Tests.Host.FakePlugins.
    explicit HostFixture(const std::string& config = R"({"inputConfig": {"createEventSystem": true}})") {
        WriteConfig(config);
        Start();
        Core::Initializer().SetServiceTypeFilter([](const engine::TypeInfo& t) { return !t.FullName().starts_with("Tests."); });
        Core::Initialize();
        host = Core::FrameHost();
    }
    // Runs before the base destructor, so Core shuts down while the engine still exists. Some
    // tests have shut Core down themselves by then, so a second call has to be accepted.
    ~HostFixture() { Core::ShutDown(true); }
    std::shared_ptr<IFrameHostService> host;
};

// Counts before it waits, so the first count lands as soon as the routine starts. With until at 3
// it counts to 1 at the start and to 2 and 3 on the next two frames, and it ends on the third. The
// routine holds a bare pointer, so the counter must outlive it.
engine::Routine CountFrames(int* frames, int until) {
    while (*frames < until) {
        (*frames)++;
        co_await engine::NextFrame();
    }
}

struct Counter {
    int hits = 0;
    void Hit() { hits++; }
};
int freeHits = 0;
void FreeHit() { freeHits++; }

struct Proxy : engine::Component {
    ENGINE_COMPONENT(Proxy)
    bool initializedBeforeWake = false;
    bool initialized = false;
    // Freezes the flag as it stands at wake time, so setting it later cannot pass for setting it
    // in time.
    void OnWake() override { initializedBeforeWake = initialized; }
};
struct Extra : engine::Component {
    ENGINE_COMPONENT(Extra)
};
struct OtherProxy : engine::Component {
    ENGINE_COMPONENT(OtherProxy)
};
}  // namespace

TEST(FrameHostService, ForwardsTheEnginesFrameAndAppEvents) {
    HostFixture f;
    ASSERT_TRUE(f.host);
    std::vector<std::string> seen;
    f.host->FrameUpdated().Add([&] { seen.push_back("frame"); });
    f.host->LateFrameUpdated().Add([&] { seen.push_back("late"); });
    f.host->AppPaused().Add([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
    f.host->AppFocused().Add([&](bool on) { seen.push_back(on ? "focus" : "blur"); });
    f.host->AppQuitting().Add([&] { seen.push_back("quit"); });
    f.host->HostDisabled().Add([&] { seen.push_back("disabled"); });
    f.Engine().Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"frame", "late"}));
    seen.clear();
    f.Engine().SendAppPause(true);
    f.Engine().SendAppFocus(false);
    f.Engine().SendQuit();
    // Quitting does not stop the frame events: a step taken after SendQuit still raises both.
    f.Engine().Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "blur", "quit", "frame", "late"}));
    seen.clear();
    auto* service = dynamic_cast<FrameHostService*>(f.host.get());
    ASSERT_TRUE(service && service->Host());
    EXPECT_EQ(service->Host()->Owner().name, FrameHostService::HostObjectName);
    EXPECT_EQ(&service->Host()->Owner().GetScene(), &Core::Scene());
    service->Host()->Owner().SetActive(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"disabled"}));
}

TEST(FrameHostService, RoutinesRunEachFrameAndReportTheirEnd) {
    HostFixture f;
    int frames = 0, completed = 0;
    auto handle = f.host->StartRoutine(CountFrames(&frames, 3), [&] { completed++; });
    EXPECT_EQ(frames, 1);  // up to its first wait at once
    // More frames than the routine needs, so a completion reported again on a later frame would
    // show.
    f.Engine().RunFrames(5);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(handle.IsRunning());

    int stopped = 0, stoppedCompletions = 0;
    auto forever = f.host->StartRoutine(CountFrames(&stopped, 1000), [&] { stoppedCompletions++; });
    // One count at the start and one for each of these two frames make 3; the two frames after the
    // stop add nothing.
    f.Engine().RunFrames(2);
    f.host->StopRoutine(forever);
    f.Engine().RunFrames(2);
    EXPECT_EQ(stopped, 3);
    EXPECT_EQ(stoppedCompletions, 0);  // a stopped routine does not report completion

    int orphan = 0;
    f.host->StartRoutine(CountFrames(&orphan, 1000));
    Core::ShutDown(true);  // the host stops its routines and timers
    f.Engine().RunFrames(3);
    // Still the count from the start, since Core went down before the engine ran another frame.
    EXPECT_EQ(orphan, 1);
}

TEST(FrameHostService, DelayedCallsOnScaledAndRealTimeCancelledByTheirCallback) {
    HostFixture f;
    Counter scaled, real, cancelled;
    freeHits = 0;
    int byKey = 0;
    f.host->InvokeAfter(&scaled, &Counter::Hit, 0.5);
    f.host->InvokeAfterRealtime(&real, &Counter::Hit, 0.5);
    f.host->InvokeAfter(&cancelled, &Counter::Hit, 0.2);
    f.host->InvokeAfter(&cancelled, &Counter::Hit, 0.3);
    f.host->InvokeAfter(&FreeHit, 0.2);
    auto key = f.host->InvokeAfter([&] { byKey++; }, 0.2);
    f.host->CancelInvokeAfter(&cancelled, &Counter::Hit);  // both of its calls
    f.host->CancelInvokeAfter(key);
    f.host->CancelInvokeAfter(&FreeHit);
    engine::Time::SetTimeScale(0);  // scaled time stands still, real time goes on
    // One real second passes the 0.5 second mark on the real clock only, as the scaled clock has
    // not moved. The next second, at scale 1, carries the scaled clock past its own 0.5.
    f.Engine().AdvanceSeconds(1);
    EXPECT_EQ(scaled.hits, 0);
    EXPECT_EQ(real.hits, 1);
    engine::Time::SetTimeScale(1);
    f.Engine().AdvanceSeconds(1);
    EXPECT_EQ(scaled.hits, 1);
    EXPECT_EQ(real.hits, 1);
    EXPECT_EQ(cancelled.hits, 0);
    EXPECT_EQ(freeHits, 0);
    EXPECT_EQ(byKey, 0);
    EXPECT_EQ(dynamic_cast<FrameHostService&>(*f.host).PendingInvokes(), 0u);

    Counter late;
    f.host->InvokeAfterRealtime(&late, &Counter::Hit, 0.1);
    Core::ShutDown(true);
    f.Engine().AdvanceSeconds(1);
    EXPECT_EQ(late.hits, 0);
}

TEST(InputService, MakesThePersistentEventSystemOnlyWhenConfigured) {
    {
        // Each fixture sits in its own block so that the first Core and engine are gone before the
        // second start.
        HostFixture f;
        auto* eventSystem = Core::Input()->EventSystem();
        ASSERT_TRUE(eventSystem);
        EXPECT_EQ(eventSystem->name, "Event System");
        EXPECT_NE(&eventSystem->GetScene(), &Core::Scene());
    }
    {
        HostFixture f("{}");
        EXPECT_FALSE(Core::Input()->EventSystem());
        EXPECT_FALSE(f.Engine().GetScenes().FindByName("Event System"));
    }
}

TEST(NativeProxyUtility, OneProxyPerClassAndNameUnderTheParent) {
    FrameworkFixture f;
    f.Start();
    Proxy& proxy = NativeProxyUtility::GetOrAddNativeProxy<Proxy>("X");
    EXPECT_EQ(&NativeProxyUtility::GetOrAddNativeProxy<Proxy>("X"), &proxy);
    EXPECT_EQ(NativeProxyUtility::GetNativeProxy<Proxy>("X"), &proxy);
    EXPECT_FALSE(NativeProxyUtility::GetNativeProxy<OtherProxy>("X"));  // per class
    engine::SceneObject& object = proxy.Owner();
    EXPECT_EQ(object.name, "X");
    EXPECT_TRUE(object.ActiveSelf());
    ASSERT_TRUE(object.GetTransform().Parent());
    EXPECT_EQ(object.GetTransform().Parent()->Owner().name, NativeProxyUtility::NativeProxyParentName);
    EXPECT_EQ(object.GetTransform().LocalPosition(), engine::Vec3(0, 0, 0));

    engine::Transform* parent = object.GetTransform().Parent();
    NativeProxyUtility::RemoveNativeProxy<Proxy>("X");
    EXPECT_FALSE(NativeProxyUtility::GetNativeProxy<Proxy>("X"));
    // The lookup forgets the proxy at once, but the scene object is only expected to be gone after
    // a step.
    f.Engine().Step();
    EXPECT_FALSE(f.Engine().GetScenes().FindByName("X"));
    Proxy& again = NativeProxyUtility::GetOrAddNativeProxy<Proxy>("X");
    EXPECT_EQ(again.Owner().GetTransform().Parent(), parent);  // one parent for all
}

TEST(NativeProxyUtility, InitializerRunsBeforeTheProxyWakes) {
    FrameworkFixture f;
    f.Start();
    size_t componentCount = 0;
    Proxy& proxy = NativeProxyUtility::GetOrAddNativeProxy<Proxy>(
        "receiver",
        [&](Proxy& p, const std::vector<engine::Component*>& components) {
            p.initialized = true;
            componentCount = components.size();
        },
        {NativeProxyUtility::Add<Extra>(), NativeProxyUtility::Add<OtherProxy>()});
    EXPECT_TRUE(proxy.initializedBeforeWake);
    // The list handed to the initializer holds the proxy itself along with the two extra
    // components.
    EXPECT_EQ(componentCount, 3u);
    EXPECT_TRUE(proxy.GetComponent<Extra>());
    EXPECT_TRUE(proxy.GetComponent<OtherProxy>());

    // A proxy whose object went away with its engine is made anew.
    f.Restart();
    Proxy& fresh = NativeProxyUtility::GetOrAddNativeProxy<Proxy>("receiver");
    EXPECT_TRUE(fresh.IsAlive());
    // The parent must be the one found in the restarted engine, not a remembered object from the
    // engine that ended.
    EXPECT_EQ(f.Engine().GetScenes().FindByName(NativeProxyUtility::NativeProxyParentName),
              fresh.Owner().GetTransform().Parent() ? &fresh.Owner().GetTransform().Parent()->Owner() : nullptr);
}

namespace {
// Finishes both phases inside the begin calls, so the outcome of each call is settled when it
// returns and the test needs no engine or frames.
class Twice : public AsyncCoreService {
protected:
    void BeginInitialize() override { OnInitializationFinished(true); }
    void BeginDeinitialize() override { OnDeinitialized(); }
};
}  // namespace

TEST(AsyncCoreService, RefusesToStartTwiceOrStopWhenStopped) {
    engine::TypeRegistry::Global().Register<Twice, IAsyncCoreService>("Tests.Host.Twice");
    Console::StartCapture();
    Twice service;
    int started = 0;
    service.InitializationSucceeded().Add([&] { started++; });
    // Stopping comes first, while the service has never run, and draws the warning. The first
    // start succeeds and the second draws the error without raising the success event again.
    service.Deinitialize();
    service.Initialize();
    service.Initialize();
    Console::StopCapture();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "Cannot deinitialize service of type 'Tests.Host.Twice'. It is not initialized."));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Cannot initialize service of type 'Tests.Host.Twice'. It's already initialized."));
}

TEST(ReflectionUtility, CurrentAndFormerNames) {
    struct Renamed {};
    auto& registry = engine::TypeRegistry::Global();
    registry.Register<Renamed>("Tests.Host.Renamed", {"Tests.Host.OldName"});
    using Utility::ReflectionUtility;
    EXPECT_TRUE(ReflectionUtility::GetType("Tests.Host.Renamed"));
    EXPECT_TRUE(ReflectionUtility::GetType("Tests.Host.Renamed, SomeAssembly"));
    EXPECT_FALSE(ReflectionUtility::GetType("Tests.Host.OldName"));  // former names need the other lookup
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Tests.Host.OldName"), ReflectionUtility::GetType<Renamed>());
    ReflectionUtility::AddFormerTypeName("Tests.Host.Renamed", "Tests.Host.Older");
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Tests.Host.Older, Asm"), ReflectionUtility::GetType<Renamed>());
    EXPECT_FALSE(ReflectionUtility::GetTypeIncludingFormerNames(""));
    // A name with a backtick is refused with an exception, while the empty one above just finds
    // nothing.
    EXPECT_THROW(ReflectionUtility::GetTypeIncludingFormerNames("Tests.List`1"), ArgumentException);
    EXPECT_TRUE(ReflectionUtility::CreateInstance("Tests.Host.OldName"));
    EXPECT_EQ(ReflectionUtility::GetTypeName<Renamed>(), "Tests.Host.Renamed");
    // Counter is not registered here, so the name is made from its C++ type, with dots for the
    // double colons.
    EXPECT_EQ(ReflectionUtility::GetTypeName<Counter>(), "(anonymous namespace).Counter");
}

namespace {
// Hands out remote values as the native plugins would.
class FakePlugins : public CoreService, public virtual IPluginsService {
public:
    // Core builds the service from its type name, so the test has no instance to fill beforehand.
    // Static members let it set values first.
    static inline std::map<std::string, std::string> remote;
    static inline std::vector<std::string> tracked;
    void Initialize() override { SetIsInitialized(true); }
    void Deinitialize() override { SetIsInitialized(false); }
    std::string GetRemoteValue(std::string_view key) const override {
        auto it = remote.find(std::string(key));
        // An unknown key reads as an empty string, so callers cannot tell it from an empty value.
        return it == remote.end() ? std::string() : it->second;
    }
    engine::Event<>& RemoteValuesDownloaded() override { return _downloaded; }
    void TrackEvent(std::string_view name) override { tracked.emplace_back(name); }

private:
    engine::Event<> _downloaded;
};
}  // namespace

TEST(PluginsRemoteConfigHandler, AppliesTheRemotePatchOnceCoreAndThePluginsAreUp) {
    engine::TypeRegistry::Global().Register<FakePlugins, IPluginsService>("Tests.Host.FakePlugins");
    // Set before the fixture, whose constructor brings Core up and has the patch applied.
    FakePlugins::remote = {{"CORE_CONFIG_DIFF", R"({"inputConfig": {"createEventSystem": false}, "remote": 1})"}};
    HostFixture f(R"({"servicesFacade": {"servicesConfig": {"pluginsServiceType": "Tests.Host.FakePlugins"}},
                      "inputConfig": {"createEventSystem": true}})");
    ASSERT_TRUE(Core::IsInitialized());
    ASSERT_TRUE(Core::Plugins());
    EXPECT_EQ(Core::Config()->GetProperty("remote"), "1");
    // Values come back as text, and a JSON false reads as False with a capital.
    EXPECT_EQ(Core::Config()->GetProperty("inputConfig/createEventSystem"), "False");

    FakePlugins::remote["CORE_CONFIG_DIFF"] = R"({"remote": 2})";
    Core::Plugins()->RemoteValuesDownloaded().Raise();
    EXPECT_EQ(Core::Config()->GetProperty("remote"), "2");
    EXPECT_EQ(Core::Config()->GetProperty("inputConfig/createEventSystem"), "True");  // the old patch was undone
}

TEST(LoggerConfiguratorService, AddsTheConfiguredOutputsAndTakesThemAway) {
    auto outputs = [] { return Log::Logger().OutputConfigurations().size(); };
    const size_t before = outputs();
    {
        // Filter 6 is 2 for warnings plus 4 for errors, so info lines, bit 1, are dropped.
        HostFixture f(R"({"logger": {"outputs": [{"outputProviderType": "Strova.FilteredLogger.Output.EngineOutput",
                                                  "typeFilter": 6, "disableBuiltInOutput": true, "categories": []}]}})");
        ASSERT_TRUE(Core::LoggerConfigurator());
        EXPECT_EQ(outputs(), before);  // the built-in output made way for the configured one
        EXPECT_FALSE(Log::CanDisplayLog(Log::Severity::Info));
        Console::ClearCaptured();
        Log::Info("info is filtered");
        Log::Warning("warnings pass");
        EXPECT_FALSE(Console::HasCaptured(LogLevel::Info, "info is filtered"));
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "warnings pass"));
    }
    // The block's end shut Core down, which must also have taken the configured output away.
    EXPECT_EQ(outputs(), before);
    EXPECT_TRUE(Log::CanDisplayLog(Log::Severity::Info));
}
