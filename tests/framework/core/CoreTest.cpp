/*
 * Drives the static Core through start, failure, waiting, teardown and automatic start with small
 * services registered under names that begin with "Tests.". CoreFixture registers them, writes a
 * config, starts the engine and sets a filter that lets through only the services a test names.
 * The services append to a shared journal when they are initialized and deinitialized, and the
 * tests compare it with the expected order. Slow reports nothing by itself, so a test can look at
 * Core halfway and then let it go on. The journal, the results map and Slow::last are shared by
 * all tests and reset by the CoreFixture constructor.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "FrameworkFixture.h"
#include "engine/Scenes.h"
#include "engine/TypeRegistry.h"
#include "framework/core/AsyncCoreService.h"
#include "framework/core/Core.h"
#include "framework/core/CoreService.h"
#include "framework/core/ServiceAttributes.h"
#include "framework/core/config/Config.h"
#include "framework/core/initialization/CoreInitializer.h"
#include "framework/core/logger/ILoggerConfiguratorService.h"
#include "framework/core/services/IActivityService.h"
#include "framework/core/services/IAssetsService.h"
#include "framework/core/services/IFrameHostService.h"
#include "framework/core/services/IInputService.h"

using namespace Strova;
using engine::Console;
using engine::LogLevel;

namespace {
// Entries such as "init First" or "deinit First" in call order. Tests clear it between phases so
// that each comparison sees one phase only.
std::vector<std::string> journal;
// Keyed by the bare class name, without the "Tests.Core." prefix. Fill it after the CoreFixture is
// made, because its constructor empties the map.
std::map<std::string, bool> results;  // a service's initialization result, true when absent

// A synchronous service: unless it throws, its result is set before Initialize returns.
class RecordingService : public CoreService {
public:
    explicit RecordingService(std::string name) : _name(std::move(name)) {}
    void Initialize() override {
        journal.push_back("init " + _name);
        // Thrown after the journal entry, so the attempt is still recorded, and before any result
        // has been set.
        if (_name == "Throwing") throw std::runtime_error("cannot start");
        // The count comes first because operator[] would insert a missing name with the value
        // false and turn the default into a failure.
        SetIsInitialized(results.count(_name) ? results[_name] : true);
    }
    void Deinitialize() override {
        journal.push_back("deinit " + _name);
        SetIsInitialized(false);
    }

private:
    std::string _name;
};

// An interface with two implementations. The virtual base lets a class reach ICoreService along
// several virtual paths and still contain it once.
class IWidget : public virtual ICoreService {};

// The name serves both as the class and, through #Name, as its journal label, so
// TEST_SERVICE(First, ...) writes "init First". The remaining arguments become further base
// classes.
#define TEST_SERVICE(Name, ...)                              \
    class Name : public RecordingService, __VA_ARGS__ {     \
    public:                                                  \
        Name() : RecordingService(#Name) {}                  \
    };
TEST_SERVICE(Plain, public virtual ICoreService)
TEST_SERVICE(First, public virtual ICoreService)
TEST_SERVICE(Second, public virtual ICoreService)
TEST_SERVICE(Third, public virtual ICoreService)
TEST_SERVICE(CycleA, public virtual ICoreService)
TEST_SERVICE(CycleB, public virtual ICoreService)
TEST_SERVICE(NeedsGhost, public virtual ICoreService)
TEST_SERVICE(WidgetOne, public virtual IWidget)
TEST_SERVICE(WidgetTwo, public virtual IWidget)
TEST_SERVICE(NeedsWidget, public virtual ICoreService)
TEST_SERVICE(Failing, public virtual ICoreService)
TEST_SERVICE(Fatal, public virtual ICoreService)
TEST_SERVICE(Throwing, public virtual ICoreService)
TEST_SERVICE(Later, public virtual ICoreService)
#undef TEST_SERVICE

// Finishes when the test says so.
class Slow : public AsyncCoreService {
public:
    // Set by both Begin methods, so it points to the instance that was last asked to do something.
    // It does not own the service.
    static inline Slow* last = nullptr;
    // Stands in for the moment when real asynchronous work ends; Core goes on with its sequence
    // inside this call.
    void Finish(bool result) { OnInitializationFinished(result); }
    void FinishDeinit() { OnDeinitialized(); }

protected:
    // Only records the call. Core stays in its initializing state until a test calls Finish.
    void BeginInitialize() override {
        journal.push_back("init Slow");
        last = this;
    }
    void BeginDeinitialize() override {
        journal.push_back("deinit Slow");
        last = this;
    }
};

// Runs for every CoreFixture. The attributes, the filter and the ignore list refer to services by
// these strings and not by their C++ types.
void RegisterTestServices() {
    auto& r = engine::TypeRegistry::Global();
    using A = ServiceAttributes;
    r.Register<Plain, ICoreService>("Tests.Core.Plain");
    // Registered in an order the dependencies must override: Third needs Second, which comes
    // after First.
    r.Register<Third, ICoreService>("Tests.Core.Third", {}, A().RequiredServices({"Tests.Core.Second"}));
    // "Tests.Core.NotInstalled" is never registered. InitializeAfterServices only orders what is
    // present, so the absent name does no harm, whereas an absent name in RequiredServices, as for
    // NeedsGhost below, makes the start fail.
    r.Register<Second, ICoreService>("Tests.Core.Second", {},
                                     A().InitializeAfterServices({"Tests.Core.First", "Tests.Core.NotInstalled"}));
    r.Register<First, ICoreService>("Tests.Core.First");
    r.Register<CycleA, ICoreService>("Tests.Core.CycleA", {}, A().RequiredServices({"Tests.Core.CycleB"}));
    r.Register<CycleB, ICoreService>("Tests.Core.CycleB", {}, A().RequiredServices({"Tests.Core.CycleA"}));
    r.Register<NeedsGhost, ICoreService>("Tests.Core.NeedsGhost", {}, A().RequiredServices({"Tests.Core.Ghost"}));
    // Marked as an identifying type, so its implementations are required, looked up and logged
    // under the interface's name. That is also why two of them in one start clash.
    r.Register<IWidget, ICoreService>("Tests.Core.IWidget", {}, A().ServiceIdentifyingType());
    r.Register<WidgetOne, IWidget>("Tests.Core.WidgetOne");
    r.Register<WidgetTwo, IWidget>("Tests.Core.WidgetTwo");
    r.Register<NeedsWidget, ICoreService>("Tests.Core.NeedsWidget", {}, A().RequiredServices({"Tests.Core.IWidget"}));
    r.Register<Failing, ICoreService>("Tests.Core.Failing");
    // The true marks a service whose failure stops Core; Failing above has no such mark.
    r.Register<Fatal, ICoreService>("Tests.Core.Fatal", {}, A().ServiceInitializationConfiguration(true));
    r.Register<Throwing, ICoreService>("Tests.Core.Throwing", {}, A().ServiceInitializationConfiguration(true));
    r.Register<Slow, IAsyncCoreService>("Tests.Core.Slow");
    r.Register<Later, ICoreService>("Tests.Core.Later");
}

// Keeps the test service classes of this file out of a Core that should see only the app's.
void WithoutTestServices() {
    Core::Initializer().SetServiceTypeFilter([](const engine::TypeInfo& t) { return !t.FullName().starts_with("Tests."); });
}

// The ignored name belongs to none of the registered services, so no failure is overlooked by
// default.
const char* kConfig = R"({"servicesFacade": {"ignoredInitializationFailureTypes": ["Tests.Core.Ignored"]}})";

// An engine whose Core starts only the named test services (besides the slot services).
class CoreFixture : public FrameworkFixture {
public:
    // The config has to be written before Start, and the filter set before a test initializes
    // Core, since it decides which services are considered.
    explicit CoreFixture(std::set<std::string> services, const std::string& config = kConfig) {
        RegisterTestServices();
        journal.clear();
        results.clear();
        Slow::last = nullptr;
        WriteConfig(config);
        Start();
        Core::Initializer().SetServiceTypeFilter(
            [services = std::move(services)](const engine::TypeInfo& t) { return services.count(t.FullName()) > 0; });
    }
    // Runs before the base class destructor, so Core is shut down while the engine fixture still
    // exists.
    ~CoreFixture() { Core::ShutDown(true); }

    // Initialises and reports what the callback said (nullopt: not called yet).
    std::optional<bool> InitializeCore() {
        // Shared with the callback, which may run long after this function has returned when a
        // service is asynchronous. The caller gets a copy, so a later result does not show up in
        // it.
        auto outcome = std::make_shared<std::optional<bool>>();
        Core::Initialize([outcome](bool ok) { *outcome = ok; });
        return *outcome;
    }
};
}  // namespace

TEST(Core, StartsServicesInDependencyOrderAndStopsThemInReverse) {
    CoreFixture f({"Tests.Core.Plain", "Tests.Core.Third", "Tests.Core.Second", "Tests.Core.First"});
    int succeeded = 0;
    Core::InitializationSucceeded().Add([&] { succeeded++; });
    EXPECT_EQ(f.InitializeCore(), true);
    EXPECT_TRUE(Core::IsInitialized());
    EXPECT_EQ(succeeded, 1);
    // Plain depends on nothing and keeps its place as the first registered. Third needs Second and
    // Second comes after First, so those three run in the opposite order to their registration.
    EXPECT_EQ(journal, (std::vector<std::string>{"init Plain", "init First", "init Second", "init Third"}));

    journal.clear();
    bool done = false;
    int deinitialized = 0;
    Core::Deinitialized().Add([&] { deinitialized++; });
    Core::Deinitialize([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(deinitialized, 1);
    EXPECT_FALSE(Core::IsInitialized());
    // The exact reverse of the start, so a service is stopped before the ones it depends on.
    EXPECT_EQ(journal, (std::vector<std::string>{"deinit Third", "deinit Second", "deinit First", "deinit Plain"}));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Deinitializing Core class of type 'Core'"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Deinitialize service of type 'Tests.Core.Third'"));

    // A second deinitialization is refused; a new initialization starts them again.
    Core::Deinitialize();
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "Cannot start deinitialization process until Core is initialized."));
    journal.clear();
    EXPECT_EQ(f.InitializeCore(), true);
    // The same four services start again, so teardown leaves Core ready for another start.
    EXPECT_EQ(journal.size(), 4u);
}

TEST(Core, DependencyProblemsFailBeforeAnyServiceStarts) {
    struct Case {
        std::set<std::string> services;
        const char* error;
    };
    // In turn: two services that require each other, a required service that does not exist, and a
    // required interface with two implementations.
    const Case cases[] = {
        {{"Tests.Core.Plain", "Tests.Core.CycleA", "Tests.Core.CycleB"},
         "Core initialization failed. Cyclic dependency between services found. Details can be found in inner "
         "exception:\n'Cyclic dependency found on item '"},
        {{"Tests.Core.Plain", "Tests.Core.NeedsGhost"},
         "Cannot Initialize Core. Services required by 'Tests.Core.NeedsGhost' are not set up correctly.\nMissing "
         "required services: Tests.Core.Ghost\nCheck Service Facade Config Node"},
        {{"Tests.Core.NeedsWidget", "Tests.Core.WidgetOne", "Tests.Core.WidgetTwo"},
         "Redundant implementations found of required service types:Tests.Core.IWidget"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        CoreFixture f(c.services);
        int failed = 0;
        Core::InitializationFailed().Add([&] { failed++; });
        EXPECT_EQ(f.InitializeCore(), false);
        EXPECT_EQ(failed, 1);
        EXPECT_FALSE(Core::IsInitialized());
        EXPECT_FALSE(Core::IsInitializing());
        // Plain has no problem of its own in the first two cases and still is not started, because
        // the dependencies are checked before the first Initialize.
        EXPECT_TRUE(journal.empty());
        EXPECT_FALSE(Core::FrameHost());  // not even the slot services were made
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, c.error));
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "'Core' initialization finished with failure."));
    }
}

TEST(Core, ServicesByInterfaceOrByClassAreTheSameObject) {
    CoreFixture f({"Tests.Core.WidgetOne", "Tests.Core.Plain"});
    EXPECT_FALSE(Core::GetService<IWidget>());  // nothing before initialization
    EXPECT_EQ(f.InitializeCore(), true);
    auto byInterface = Core::GetService<IWidget>();
    ASSERT_TRUE(byInterface);
    EXPECT_EQ(byInterface, std::dynamic_pointer_cast<IWidget>(Core::GetService<WidgetOne>()));
    EXPECT_EQ(Core::GetModule<WidgetOne>(), Core::GetService<WidgetOne>());
    // WidgetTwo is registered but held back by the filter. Asking for it gives null and not the
    // other implementation of IWidget.
    EXPECT_FALSE(Core::GetService<WidgetTwo>());  // no service of that class
    // The log names the identifying interface and not the class WidgetOne.
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Will initialize service synch: Tests.Core.IWidget"));

    // The slot services are reachable through their slots and by type.
    EXPECT_EQ(Core::FrameHost(), Core::GetService<IFrameHostService>());
    EXPECT_TRUE(Core::Input());
    EXPECT_TRUE(Core::Activity());
    EXPECT_TRUE(Core::LoggerConfigurator());
    // kConfig names no class for this slot, so it is empty by slot and by type alike, and Core
    // still counts as initialized.
    EXPECT_FALSE(Core::Assets());
    EXPECT_FALSE(Core::GetService<Assets::IAssetsService>());
}

TEST(Core, FailingServicesStopCoreOnlyWhenMarkedAndNotIgnored) {
    struct Case {
        std::set<std::string> services;
        std::string ignored;
        bool success;
        std::vector<std::string> journal;
    };
    // An unmarked failure is passed over and Later still starts. A marked one ends the start
    // before Later, unless the config lists the service as ignored. An exception from a marked
    // service counts like a reported failure.
    const Case cases[] = {
        {{"Tests.Core.Failing", "Tests.Core.Later"}, "", true, {"init Failing", "init Later"}},
        {{"Tests.Core.Fatal", "Tests.Core.Later"}, "", false, {"init Fatal"}},
        {{"Tests.Core.Fatal", "Tests.Core.Later"}, "Tests.Core.Fatal", true, {"init Fatal", "init Later"}},
        {{"Tests.Core.Throwing", "Tests.Core.Later"}, "", false, {"init Throwing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.journal.front() + " ignored='" + c.ignored + "'");
        CoreFixture f(c.services, R"({"servicesFacade": {"ignoredInitializationFailureTypes": [")" + c.ignored + R"("]}})");
        // Set after the fixture's constructor, which clears the map.
        results["Failing"] = false;
        results["Fatal"] = false;
        EXPECT_EQ(f.InitializeCore(), c.success);
        EXPECT_EQ(Core::IsInitialized(), c.success);
        EXPECT_EQ(journal, c.journal);
    }
    // Belongs to the last case; its captured log can still be read after the fixture is gone.
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Service of type 'Tests.Core.Throwing' threw while initializing:\ncannot start"));
}

TEST(Core, AnAsynchronousServiceHoldsTheSequenceUntilItReports) {
    CoreFixture f({"Tests.Core.First", "Tests.Core.Slow", "Tests.Core.Later"});
    std::optional<bool> outcome = f.InitializeCore();
    // No result yet: First is done, Slow has begun and Later has not been touched.
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(Core::IsInitializing());
    EXPECT_EQ(journal, (std::vector<std::string>{"init First", "init Slow"}));
    ASSERT_TRUE(Slow::last);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Will initialize service async: Tests.Core.Slow"));

    // A second call while initialising returns at once and never calls back.
    bool secondCalled = false;
    Core::Initialize([&](bool) { secondCalled = true; });
    // Passing frames do not move the sequence on; only the service's own report does.
    f.Engine().RunFrames(3);
    EXPECT_EQ(journal.size(), 2u);

    // The rest of the start runs inside this call, so Later is initialized and Core is ready when
    // it returns.
    Slow::last->Finish(true);
    EXPECT_TRUE(Core::IsInitialized());
    EXPECT_EQ(journal.back(), "init Later");
    EXPECT_FALSE(secondCalled);
    Core::Initialize([&](bool) { secondCalled = true; });  // after success, too
    EXPECT_FALSE(secondCalled);

    // Teardown waits for the asynchronous service's own report.
    journal.clear();
    bool done = false;
    Core::Deinitialize([&] { done = true; });
    // Teardown goes backwards and halts at Slow in the same way. First stays up until
    // FinishDeinit, since services still stopping may need the ones started before them.
    EXPECT_EQ(journal, (std::vector<std::string>{"deinit Later", "deinit Slow"}));
    EXPECT_FALSE(done);
    EXPECT_TRUE(Core::IsDeinitializing());
    Slow::last->FinishDeinit();
    EXPECT_TRUE(done);
    EXPECT_EQ(journal.back(), "deinit First");
}

TEST(Core, DeinitializationDestroysTheCoreSceneRoots) {
    // Even with no test service let through, Core makes its slot services, which is where the
    // scene's objects come from.
    CoreFixture f({});
    EXPECT_EQ(f.InitializeCore(), true);
    engine::Scene& scene = Core::Scene();
    EXPECT_EQ(scene.Name(), "Core");
    EXPECT_EQ(&Core::Scene(), &scene);
    ASSERT_FALSE(scene.RootObjects().empty());  // the frame host's object
    Core::Deinitialize();
    // The roots are looked at after one engine step, which leaves a frame for their destruction.
    f.Engine().Step();
    EXPECT_TRUE(scene.RootObjects().empty());
}

TEST(Core, ConfiguredSlotClassesThatDoNotFitAreReported) {
    // The first class exists but implements another interface, the second does not exist at all.
    // Each gets its own error and leaves its slot empty, and neither stops the start.
    CoreFixture f({}, R"({"servicesFacade": {"servicesConfig": {
        "assetsServiceType": "Strova.FrameHostService", "audioServiceType": "Nope.AudioService"}}})");
    EXPECT_EQ(f.InitializeCore(), true);
    EXPECT_TRUE(Console::HasCaptured(
        LogLevel::Error, "'Strova.FrameHostService' is not an implementation of 'Strova.Assets.IAssetsService'. Invalid 'Services Facade Config'."));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error,
                                     "The reflected type Nope.AudioService was not found in Assembly. This might have "
                                     "happened because of namespace change. Please verify your 'Services Facade Config'"));
    EXPECT_FALSE(Core::Assets());
    EXPECT_FALSE(Core::Audio());
    EXPECT_TRUE(Core::FrameHost());
}

TEST(Core, AutoStartWithTheShippedConfigurationIsQuiet) {
    auto shipped = engine::ReadFile(std::filesystem::path(POPIT_SOURCE_DIR) / "resources/Core/config.json");
    ASSERT_TRUE(shipped);
    FrameworkFixture f;
    f.WriteConfig(*shipped);
    f.Start();
    // The type registry is global, so services registered by earlier tests would otherwise join
    // this start. The filter has to be set before AutoStart.
    WithoutTestServices();
    Core::AutoStart();
    EXPECT_TRUE(Core::IsInitialized());
    for (const auto& e : Console::Captured())
        EXPECT_EQ(e.level, LogLevel::Info) << e.text;  // no missing type, no warning
    EXPECT_TRUE(Core::FrameHost());
    EXPECT_TRUE(Core::Input());
    EXPECT_TRUE(Core::Activity());
    EXPECT_TRUE(Core::LoggerConfigurator());
    EXPECT_TRUE(Core::RemoteConfigHandler());
    // The shipped configuration fills this slot, while Plugins stays empty without a warning.
    EXPECT_TRUE(Core::Assets());
    EXPECT_FALSE(Core::Plugins());
    EXPECT_TRUE(Core::Config()->ContainsKey("CrossPromo"));
    ASSERT_TRUE(Core::Input()->EventSystem());
    EXPECT_EQ(f.Engine().GetScenes().FindByName("Event System"), Core::Input()->EventSystem());
    Core::AutoStart();  // a second call changes nothing
    EXPECT_TRUE(Core::IsInitialized());
    // This test uses the plain FrameworkFixture, which lacks CoreFixture's shutdown in the
    // destructor, so Core is ended by hand.
    Core::ShutDown(true);
    EXPECT_FALSE(Core::FrameHost());
}

TEST(Core, ABrokenOrMissingConfigurationNeverCrashesTheStart) {
    {
        FrameworkFixture f;
        f.WriteConfig("{ broken");
        f.Start();
        WithoutTestServices();
        Core::AutoStart();
        EXPECT_FALSE(Core::IsInitialized());
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Corrupted config file. Check config.json."));
        std::optional<bool> outcome;
        Core::Initialize([&](bool ok) { outcome = ok; });
        // An explicit start after the failed automatic one answers false straight away instead of
        // throwing or leaving the callback uncalled.
        EXPECT_EQ(outcome, false);
    }
    {
        FrameworkFixture f;
        f.Start();
        WithoutTestServices();
        Core::AutoStart();  // every node takes its defaults, so Core starts by itself
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "Local config not found"));
        EXPECT_TRUE(Core::IsInitialized());
        EXPECT_TRUE(Core::FrameHost());
        Core::ShutDown(true);
    }
    {
        FrameworkFixture f;
        // With the switch off AutoStart leaves Core alone: it is neither initialized nor on its
        // way there.
        f.WriteConfig(R"({"servicesFacade": {"initializeCoreAutomatically": false}})");
        f.Start();
        WithoutTestServices();
        Core::AutoStart();
        EXPECT_FALSE(Core::IsInitialized());
        EXPECT_FALSE(Core::IsInitializing());
    }
}

TEST(Core, ShutDownEndsAStartUnderWay) {
    CoreFixture f({"Tests.Core.Slow", "Tests.Core.Later"});
    f.InitializeCore();
    ASSERT_TRUE(Core::IsInitializing());
    bool done = false;
    Core::ShutDown(true, [&] { done = true; });
    // Slow has reported neither its start nor its end, yet the callback has already run. Unlike
    // Deinitialize, this shutdown does not wait for FinishDeinit.
    EXPECT_TRUE(done);
    EXPECT_FALSE(Core::IsInitializing());
    EXPECT_FALSE(Core::IsShuttingDown());
    EXPECT_FALSE(Core::GetService<Slow>());
    journal.clear();
    EXPECT_EQ(f.InitializeCore(), std::nullopt);  // starts again, waiting for the new Slow
    ASSERT_TRUE(Slow::last);
    // Goes to the instance made by the second start, whose BeginInitialize has replaced the
    // pointer to the one shut down above.
    Slow::last->Finish(true);
    EXPECT_TRUE(Core::IsInitialized());
}
