/*
 * Exercises the framework's logger from its filters and categories to its outputs, without
 * bringing Core up. A test hands a TestConfig to ScopedOutput, which registers the capturing
 * output type, adds the configuration and removes it on destruction, so the logger, which outlives
 * a test, returns to its built-in output. Lines logged in between are read back from the capturing
 * output or from the captured engine console. Small probe functions in the framework's namespaces
 * supply the calling function from which a category is taken.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "framework/core/services/FrameHost.h"
#include "engine/TypeRegistry.h"
#include "framework/core/logger/DefaultOutputConfig.h"
#include "framework/core/logger/Log.h"
#include "framework/core/logger/LogCategories.h"

using namespace Strova;
using namespace Strova::FilteredLogger;
using engine::Console;
using engine::LogLevel;

namespace {
// Keeps what it was given; one instance per config class is shared by the logger.
class CapturingOutput : public Output::ILoggerOutput {
public:
    using Output::ILoggerOutput::Log;
    struct Entry {
        std::string text;
        uint32_t priority;
        Severity severity;
    };
    // Lines can arrive from several threads at once, hence the lock. The text is copied because a
    // view need not stay valid after the call.
    void Log(std::string_view message, uint32_t priority, Severity severity, const engine::Object*) override {
        std::lock_guard lock(mutex);
        entries.push_back({std::string(message), priority, severity});
    }
    // Returns a copy made under the lock, so a reader can walk it while other threads go on
    // logging.
    std::vector<Entry> Entries() {
        std::lock_guard lock(mutex);
        return entries;
    }
    std::mutex mutex;
    std::vector<Entry> entries;
};

class TestConfig : public Config::ILoggerOutputConfig {
public:
    TestConfig(int32_t filter, bool disableBuiltIn) : filter(filter), disableBuiltIn(disableBuiltIn) {}
    TestConfig(int32_t filter, bool disableBuiltIn, std::vector<Config::CategoryConfig> rules)
        : filter(filter), disableBuiltIn(disableBuiltIn), hasCategories(true), categories(std::move(rules)) {}
    // A null result means that the configuration has no category rules at all, which is kept apart
    // from an empty list.
    const std::vector<Config::CategoryConfig>* Categories() const override { return hasCategories ? &categories : nullptr; }
    int32_t TypeFilter() const override { return filter; }
    std::string OutputProviderType() const override { return "Tests.CapturingOutput"; }
    bool DisableBuiltInOutput() const override { return disableBuiltIn; }
    int32_t filter;
    bool disableBuiltIn;
    bool hasCategories = false;
    std::vector<Config::CategoryConfig> categories;
};

// The name has to match what TestConfig returns as its provider type. Each ScopedOutput registers
// it again, so registering twice must be allowed.
void RegisterOutput() {
    engine::TypeRegistry::Global().Register<CapturingOutput, Output::ILoggerOutput>("Tests.CapturingOutput");
}

// Adds a capturing configuration for the test and takes it away again.
class ScopedOutput {
public:
    explicit ScopedOutput(std::shared_ptr<TestConfig> config) : _config(std::move(config)) {
        // The provider type is looked up by name, so it has to be registered before the
        // configuration is added.
        RegisterOutput();
        Log::AddConfig(_config);
    }
    ~ScopedOutput() { Log::RemoveConfig(_config); }
    CapturingOutput& Output() {
        // Matches on the configuration's address, so two configurations with equal settings are
        // not mixed up.
        for (const auto& c : Log::Logger().OutputConfigurations())
            if (c->config == _config) return dynamic_cast<CapturingOutput&>(*c->output);
        throw std::logic_error("configuration not registered");
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& e : Output().Entries()) out.push_back(e.text);
        return out;
    }

private:
    std::shared_ptr<TestConfig> _config;
};

size_t CountCaptured(LogLevel level, std::string_view text) {
    size_t n = 0;
    for (const auto& e : Console::Captured())
        if (e.level == level && e.text == text) n++;
    return n;
}
}  // namespace

namespace Strova::Assets {
// The logging call sits inside a function of this namespace, which is what puts the line under the
// category Strova.Assets.
struct LogProbe {
    static void Warn(uint32_t priority) { Log::Warning("assets warning", priority); }
};
}  // namespace Strova::Assets
namespace Strova::Consent {
struct LogProbe {
    static void Warn(uint32_t priority) { Log::Warning("consent warning", priority); }
    static void Fail() { Log::Error("consent error"); }
};
}  // namespace Strova::Consent

TEST(Logger, BuiltInOutputWritesEverySeverityToTheEngineConsole) {
    Console::StartCapture();
    Log::Info("info line");
    Log::Warning("warning line", 7);
    Log::Error([] { return std::string("built error"); });
    Log::InfoFormat("{0} + {1} = {2}", 2, 3, 5);
    Console::StopCapture();
    EXPECT_EQ(CountCaptured(LogLevel::Info, "info line"), 1u);
    EXPECT_EQ(CountCaptured(LogLevel::Warning, "warning line"), 1u);
    EXPECT_EQ(CountCaptured(LogLevel::Error, "built error"), 1u);
    EXPECT_EQ(CountCaptured(LogLevel::Info, "2 + 3 = 5"), 1u);
}

TEST(Logger, CategoryRulesMostSpecificFirstWithMinimumPriority) {
    // The general rule is listed first, so the other has to win by being more specific and not by
    // its place. A warning of priority 3 from Assets passes the minimum of 2 and one of priority 1
    // does not. Consent has no rule of its own and falls back to Strova, which lets only errors
    // through. The last case matches no rule and is judged by the configuration's own filter.
    std::vector<Config::CategoryConfig> rules(2);
    rules[0].category = "Strova";
    rules[0].logTypeFilter = static_cast<int32_t>(Severity::Error);
    rules[1].category = "Strova.Assets";
    rules[1].minimumPriority = 2;
    ScopedOutput output(std::make_shared<TestConfig>(AllSeverityBits, true, rules));
    ASSERT_TRUE(Log::AutogenerateCategories());  // no loaders: categories come from the caller

    struct Case {
        void (*log)();
        const char* text;
        bool shown;
    };
    const Case cases[] = {
        {[] { Assets::LogProbe::Warn(3); }, "assets warning", true},
        {[] { Assets::LogProbe::Warn(1); }, "assets warning", false},
        {[] { Consent::LogProbe::Warn(5); }, "consent warning", false},
        {[] { Consent::LogProbe::Fail(); }, "consent error", true},
        {[] { Log::Warning("uncategorised rule miss"); }, "uncategorised rule miss", true},
    };
    for (const auto& c : cases) {
        // Cleared without the lock, since only this thread is logging here.
        output.Output().entries.clear();
        c.log();
        EXPECT_EQ(output.Texts().size(), c.shown ? 1u : 0u) << c.text;
    }
}

TEST(Logger, CategoriesComeFromTheCallingFunction) {
    struct Case {
        const char* signature;
        const char* name;
    };
    // Return types, parameters, template arguments and lambda suffixes are cut off, and double
    // colons become dots. In the third case the spaces and commas inside the template part must
    // not confuse the search for the name.
    const Case cases[] = {
        {"void Strova::Assets::AssetsService::Initialize()", "Strova.Assets.AssetsService.Initialize"},
        {"static void Strova::Consent::LogProbe::Warn(uint32_t)", "Strova.Consent.LogProbe.Warn"},
        {"std::vector<int> Ns::Holder<T>::Get(int) const [with T = std::map<int, int>]", "Ns.Holder.Get"},
        {"Strova::X::Run()::<lambda()>", "Strova.X.Run"},
        {"int main()", "main"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogCategories::QualifiedName(c.signature), c.name) << c.signature;
    // The prefixes run from the widest to the narrowest, so a rule can match at any level down to
    // the function itself.
    EXPECT_EQ(LogCategories::Split("A.B.C.Run"), (std::vector<std::string>{"A", "A.B", "A.B.C", "A.B.C.Run"}));
    EXPECT_EQ(LogCategories::Split("Solo"), (std::vector<std::string>{"Solo"}));
}

TEST(Logger, SameConfigTwiceIsRefusedWithOneWarning) {
    auto config = std::make_shared<TestConfig>(AllSeverityBits, false);
    ScopedOutput output(config);
    Console::StartCapture();
    Log::AddConfig(config);
    Console::StopCapture();
    EXPECT_EQ(CountCaptured(LogLevel::Warning, "You are trying to load already loaded config."), 1u);
    int registered = 0;
    for (const auto& c : Log::Logger().OutputConfigurations())
        if (c->config == config) registered++;
    EXPECT_EQ(registered, 1);
}

TEST(Logger, DisablingTheBuiltInOutputAndRemovingTheConfigRestoresIt) {
    // Kept as a pointer so the checks below can tell that the very same built-in configuration
    // comes back, not a new one like it.
    auto builtIn = Log::Logger().BuiltInOutputConfiguration();
    auto hasBuiltIn = [&] {
        for (const auto& c : Log::Logger().OutputConfigurations())
            if (c == builtIn) return true;
        return false;
    };
    ASSERT_TRUE(hasBuiltIn());
    auto quiet = std::make_shared<TestConfig>(static_cast<int32_t>(Severity::Error), true);
    {
        ScopedOutput output(quiet);
        EXPECT_FALSE(hasBuiltIn());
        EXPECT_EQ(Log::Logger().DefaultOutputConfiguration()->config, quiet);
        EXPECT_FALSE(Log::CanDisplayLog(Severity::Info));
        EXPECT_TRUE(Log::CanDisplayLog(Severity::Error));
        Console::StartCapture();
        Log::Info("hidden");
        Log::Error("shown");
        Console::StopCapture();
        EXPECT_EQ(CountCaptured(LogLevel::Info, "hidden"), 0u);  // the engine console is off
        EXPECT_EQ(output.Texts(), (std::vector<std::string>{"shown"}));
    }
    EXPECT_TRUE(hasBuiltIn());
    EXPECT_EQ(Log::Logger().DefaultOutputConfiguration(), builtIn);
}

TEST(Logger, MessagesAreBuiltOnlyForOutputsThatShowThem) {
    // The built-in output has to be off here: it shows info lines, so it would have the first
    // message built.
    ScopedOutput output(std::make_shared<TestConfig>(static_cast<int32_t>(Severity::Warning), true));
    int built = 0;
    Log::Info([&] {
        built++;
        return std::string("never");
    });
    EXPECT_EQ(built, 0);
    Log::Warning([&] {
        built++;
        return std::string("once");
    });
    EXPECT_EQ(built, 1);
    Log::WarningFormat("value {0}", 5);
    Log::WarningFormat("{{0}} stays when there are no arguments");
    EXPECT_EQ(output.Texts(), (std::vector<std::string>{"once", "value 5", "{{0}} stays when there are no arguments"}));
}

TEST(Logger, DuplicateCategoriesKeepTheFirstAndWarnOnce) {
    std::vector<Config::CategoryConfig> rules(3);
    rules[0].category = "Strova.Assets";
    rules[0].logTypeFilter = static_cast<int32_t>(Severity::Error);
    rules[1].category = "Strova.Assets";
    rules[2].category = "Strova.Assets";
    Console::StartCapture();
    // Duplicates are reported as the configuration is added, so the capture has to surround this
    // constructor.
    ScopedOutput output(std::make_shared<TestConfig>(AllSeverityBits, true, rules));
    Console::StopCapture();
    bool warned = false;
    for (const auto& e : Console::Captured())
        if (e.level == LogLevel::Warning && e.text.find("contains duplicate categories:\nStrova.Assets\nFirst found") !=
                                                std::string::npos)
            warned = true;
    EXPECT_TRUE(warned);
    // A rule with the default filter lets warnings through, as the Assets rule in the category
    // test does, so an empty output proves that the later rules are ignored.
    Assets::LogProbe::Warn(9);  // the first rule (errors only) decides
    EXPECT_TRUE(output.Texts().empty());
}

TEST(Logger, LogsFromManyThreadsWhileOutputsChange) {
    auto config = std::make_shared<TestConfig>(AllSeverityBits, false);
    ScopedOutput output(config);
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        while (!stop) {
            // Takes errors only, so the workers' info lines cannot arrive a second time through it
            // and raise the count.
            auto extra = std::make_shared<TestConfig>(static_cast<int32_t>(Severity::Error), false);
            Log::AddConfig(extra);
            Log::RemoveConfig(extra);
        }
    });
    constexpr int kThreads = 4, kEach = 300;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; t++)
        writers.emplace_back([] {
            for (int i = 0; i < kEach; i++) Log::InfoFormat(1, "worker line {0}", i);
        });
    // The writers finish first and the churn is stopped after them, so outputs can keep changing
    // for as long as lines are written.
    for (auto& w : writers) w.join();
    stop = true;
    churn.join();
    size_t lines = 0;
    for (const auto& e : output.Output().Entries())
        if (e.text.starts_with("worker line")) lines++;
    EXPECT_EQ(lines, static_cast<size_t>(kThreads * kEach));
}

TEST(Logger, SeverityFilterFromFlags) {
    struct Case {
        bool info, warning, error;
        int32_t mask;
    };
    // Info is 1, warning 2 and error 4, so info with error gives 1 + 4 = 5.
    const Case cases[] = {{false, false, false, 0}, {true, false, true, 5}, {false, true, false, 2}, {true, true, true, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(Config::CategoryConfig::EvaluateSeverityFilter(c.info, c.warning, c.error), c.mask);
        // The array form takes the flags in the same order: info, warning, error.
        const bool flags[] = {c.info, c.warning, c.error};
        EXPECT_EQ(Config::CategoryConfig::EvaluateSeverityFilter(flags), c.mask);
    }
}

TEST(Logger, EngineOutputNamesTheContextObject) {
    engine::Engine e;
    engine::SceneObject& object = e.GetScenes().Create("Receiver");
    Console::StartCapture();
    Log::Warning("about the receiver", 0, &object);
    Log::Warning("about a component", 0, &object.AddComponent<Strova::FrameHost>());
    Log::Warning("about nothing");
    Console::StopCapture();
    std::map<std::string, std::string> contextOf;
    // Each message text is used once, so it can serve as the key.
    for (const auto& entry : Console::Captured()) contextOf[entry.text] = entry.context;
    EXPECT_EQ(contextOf["about the receiver"], "Receiver");
    EXPECT_EQ(contextOf["about a component"], "Receiver");  // its object
    EXPECT_EQ(contextOf["about nothing"], "");
}
