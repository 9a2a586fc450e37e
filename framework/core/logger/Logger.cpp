/*
 * Keeps the list of output configurations and sends each message to those that let it through.
 * Writers copy the current list under _writeMutex, change the copy and publish it atomically, so
 * logging takes no lock here and works on the snapshot it loaded. ProcessConfig prepares a
 * configuration once, sharing outputs and sorting its rules, so that CanDisplay can stop at the
 * first matching rule. A separately stored default answers display queries that name no
 * configuration.
 */
#include "framework/core/logger/Logger.h"

#include <algorithm>
#include <set>

#include "framework/core/logger/ConsoleOutput.h"
#include "framework/core/logger/DefaultOutputConfig.h"
#include "framework/core/logger/EngineOutput.h"
#include "framework/core/logger/LoggerOutputInitializer.h"
#include "framework/core/utility/ReflectionUtility.h"

namespace Strova::FilteredLogger {

namespace {
void RegisterBuiltInOutputs() {
    auto& registry = engine::TypeRegistry::Global();
    registry.Register<Output::ILoggerOutput>("Strova.FilteredLogger.Output.ILoggerOutput");
    registry.Register<Output::EngineOutput, Output::ILoggerOutput>("Strova.FilteredLogger.Output.EngineOutput");
    registry.Register<Output::ConsoleOutput, Output::ILoggerOutput>("Strova.FilteredLogger.Output.ConsoleOutput");
    registry.Register<ILoggerOutputConfigLoader>("Strova.FilteredLogger.ILoggerOutputConfigLoader");
}

// Depth of a dotted name: "A.B" gives 2, and an empty string gives 1.
size_t PartCount(const std::string& category) { return static_cast<size_t>(std::count(category.begin(), category.end(), '.')) + 1; }
}  // namespace

// Starts with an empty list, so the pointer is never null for a reader, then publishes one holding
// the built-in configuration.
Logger::Logger() : _configurations(std::make_shared<const List>()) {
    // Has to come before CreateOutput, which finds output classes by their registered names.
    RegisterBuiltInOutputs();
    auto builtIn = std::make_shared<OutputConfiguration>();
    builtIn->config = std::make_shared<Config::DefaultOutputConfig>();
    builtIn->output = CreateOutput(builtIn->config->OutputProviderType());
    _builtIn = builtIn;
    _configurations.store(std::make_shared<const List>(List{_builtIn}));
}

// Defined here because the header only forward-declares LoggerOutputInitializer, and unique_ptr
// needs the complete type to delete it.
Logger::~Logger() = default;

void Logger::LoadOutputsConfigs() {
    _initializer = std::make_unique<LoggerOutputInitializer>(*this);
    _initializer->LoadOutputsConfigs();
}

std::shared_ptr<Output::ILoggerOutput> Logger::CreateOutput(const std::string& typeName) {
    return Utility::ReflectionUtility::CreateInstanceAs<Output::ILoggerOutput>(typeName);
}

// Compares addresses, so two configurations with equal contents count as different.
Logger::ConfigurationPtr Logger::Find(const List& list, const Config::ILoggerOutputConfig* config) const {
    for (const auto& c : list)
        if (c->config.get() == config) return c;
    return nullptr;
}

// Builds the entry for a new configuration, or returns null if it is already in the list. Runs
// while AddConfig holds _writeMutex; the warnings logged here do not wait for that mutex, since
// logging only loads the list, and they go to the outputs present before this configuration is
// added.
Logger::ConfigurationPtr Logger::ProcessConfig(const ConfigPtr& config, const List& current, std::source_location where) {
    if (Find(current, config.get())) {
        Log("You are trying to load already loaded config.", 0, Severity::Warning, nullptr, where);
        return nullptr;
    }
    auto configuration = std::make_shared<OutputConfiguration>();
    configuration->config = config;
    const std::string provider = config->OutputProviderType();
    for (const auto& c : current) {
        if (c->output && c->config->OutputProviderType() == provider) {
            configuration->output = c->output;  // one output per provider class
            break;
        }
    }
    // May still be null for an unknown class name. The configuration is added all the same, and
    // Dispatch passes over it.
    if (!configuration->output) configuration->output = CreateOutput(provider);

    if (const auto* categories = config->Categories()) {
        // Works on a copy, so later changes to the configuration's own rules have no effect,
        // whereas its type filter is read again for each message.
        auto sorted = *categories;
        // Puts names with more parts first, so that a rule for "A.B" is tried before one for "A".
        // The stable sort keeps the configured order among equal depths, which makes the first of
        // several duplicates the one that survives.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Config::CategoryConfig& a, const Config::CategoryConfig& b) {
            return PartCount(a.category) > PartCount(b.category);
        });
        std::set<std::string> seen, reported;
        std::vector<std::string> duplicates;
        std::vector<Config::CategoryConfig> unique;
        for (auto& c : sorted) {
            // insert copies the name before c is moved away; when it fails, c is untouched and its
            // name can still be read. For "Net", "Net.Http", "Net", the rules become "Net.Http",
            // "Net", and "Net" is reported once however often it repeats.
            if (seen.insert(c.category).second) {
                unique.push_back(std::move(c));
            } else if (reported.insert(c.category).second) {
                duplicates.push_back(c.category);
            }
        }
        if (!duplicates.empty()) {
            std::string text = "Output config '" + Utility::ReflectionUtility::GetTypeName(*config) +
                               "' contains duplicate categories:\n";
            for (const auto& d : duplicates) text += d + "\n";
            text += "First found category will be used and duplicates will be removed. Remove duplicates from config to "
                    "get rid of this warning.";
            Log(text, 0, Severity::Warning, nullptr, where);
        }
        configuration->sortedCategories = std::move(unique);
    }
    return configuration;
}

void Logger::AddConfig(const ConfigPtr& config, std::source_location where) {
    if (!config) return;
    ConfigurationPtr added;
    {
        // Held from load to store; otherwise two writers could start from the same list and one
        // change would be lost.
        std::lock_guard lock(_writeMutex);
        auto current = _configurations.load();
        added = ProcessConfig(config, *current, where);
        if (!added) return;
        List next = *current;
        // Does nothing if an earlier configuration already took the built-in one out.
        if (config->DisableBuiltInOutput()) std::erase(next, _builtIn);
        next.push_back(added);
        UpdateDefault(next);
        _configurations.store(std::make_shared<const List>(std::move(next)));
    }
}

void Logger::RemoveConfig(const ConfigPtr& config, std::source_location) {
    if (!config) return;
    std::lock_guard lock(_writeMutex);
    auto current = _configurations.load();
    // A configuration that was not added is ignored, and nothing is republished.
    auto found = Find(*current, config.get());
    if (!found) return;
    List next = *current;
    std::erase(next, found);
    // The built-in output returns only when the last configuration that disables it is gone. With
    // two such configurations, removing the first leaves it out.
    if (config->DisableBuiltInOutput()) {
        bool stillDisabled = std::any_of(next.begin(), next.end(), [](const ConfigurationPtr& c) {
            return c->config->DisableBuiltInOutput();
        });
        if (!stillDisabled && std::find(next.begin(), next.end(), _builtIn) == next.end()) next.push_back(_builtIn);
    }
    UpdateDefault(next);
    _configurations.store(std::make_shared<const List>(std::move(next)));
}

// Chooses the first configuration in list order that disables the built-in output, or the built-in
// one if there is none. Called under _writeMutex with the list about to be published.
void Logger::UpdateDefault(const List& list) {
    ConfigurationPtr chosen = _builtIn;
    for (const auto& c : list) {
        if (c->config->DisableBuiltInOutput()) {
            chosen = c;
            break;
        }
    }
    _defaultConfiguration.store(chosen);
}

// Both the configuration's mask and the deciding rule must accept the message. The cheap tests
// come first, so the signature is parsed only for configurations that have rules. No
// configuration, no categories or no matching rule means the message is shown, once past any mask.
bool Logger::CanDisplay(const OutputConfiguration* configuration, uint32_t priority, Severity severity,
                        LogCategories& categories) const {
    if (!configuration) return true;
    if (!Passes(severity, configuration->config->TypeFilter())) return false;
    if (configuration->sortedCategories.empty()) return true;
    const std::vector<std::string>* names = categories.Get(AutogenerateCategories());
    if (!names || names->empty()) return true;
    // The first match decides and broader rules are not consulted. With "A.B" at minimum 5 and "A"
    // at 0, a message from A.B.C with priority 3 is hidden, because "A.B" matches first and 3 is
    // below 5.
    for (const auto& rule : configuration->sortedCategories) {
        if (std::find(names->begin(), names->end(), rule.category) != names->end())
            return Passes(severity, rule.logTypeFilter) && priority >= rule.minimumPriority;
    }
    return true;
}

bool Logger::CanDisplayLog(uint32_t priority, Severity severity, LogCategories& categories) const {
    auto configuration = DefaultOutputConfiguration();
    return CanDisplay(configuration.get(), priority, severity, categories);
}

bool Logger::CanDisplayLog(const Config::ILoggerOutputConfig* outputConfig, uint32_t priority, Severity severity,
                           LogCategories& categories) const {
    // An unlisted configuration is not found, and CanDisplay answers true for null.
    auto configuration = Find(*_configurations.load(), outputConfig);
    return CanDisplay(configuration.get(), priority, severity, categories);
}

template <class Text>
void Logger::Dispatch(uint32_t priority, Severity severity, const engine::Object* context, std::source_location where,
                      const Text& text) {
    // The snapshot keeps its configurations and outputs alive for the whole loop, so a message may
    // still reach an output that another thread has just removed.
    auto list = _configurations.load();
    // Shared by all configurations in the loop, so the names are derived at most once per message.
    LogCategories categories(where);
    for (const auto& configuration : *list) {
        if (!configuration->output || !CanDisplay(configuration.get(), priority, severity, categories)) continue;
        // text() runs only after the checks, once per output. A string it builds is a temporary
        // that lasts until Log returns, so an output that keeps the message has to copy it.
        configuration->output->Log(text(), priority, severity, context);
    }
}

void Logger::Log(std::string_view message, uint32_t priority, Severity severity, const engine::Object* context,
                 std::source_location where) {
    Dispatch(priority, severity, context, where, [&] { return message; });
}

void Logger::Log(const MessageBuilder& message, uint32_t priority, Severity severity, const engine::Object* context,
                 std::source_location where) {
    // Calling an empty std::function would throw, so an empty builder logs an empty message
    // instead.
    Dispatch(priority, severity, context, where, [&] { return message ? message() : std::string(); });
}

void Logger::LogFormat(const MessageArgs& args, uint32_t priority, Severity severity, const engine::Object* context,
                       std::source_location where) {
    Dispatch(priority, severity, context, where, [&] { return args.GetMessage(); });
}

}  // namespace Strova::FilteredLogger
