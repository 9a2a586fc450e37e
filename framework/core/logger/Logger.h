#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/logger/ILoggerOutput.h"
#include "framework/core/logger/ILoggerOutputConfig.h"
#include "framework/core/logger/LogCategories.h"
#include "framework/core/logger/MessageArgs.h"
#include "framework/core/logger/Severity.h"

namespace engine {
class Object;
}

namespace Strova::FilteredLogger {

class LoggerOutputInitializer;

// The process-wide logger: offers each message to every output configuration in turn; each shows
// it when its severity mask and category rules let it through. Safe from any thread: readers take
// a snapshot of the configuration list, which changes only under a lock and by replacement.
class Logger {
public:
    static constexpr uint32_t DefaultPriority = 0;
    using ConfigPtr = std::shared_ptr<Config::ILoggerOutputConfig>;
    using MessageBuilder = std::function<std::string()>;

    struct OutputConfiguration {
        ConfigPtr config;
        std::shared_ptr<Output::ILoggerOutput> output;
        std::vector<Config::CategoryConfig> sortedCategories;  // most specific first
    };
    using ConfigurationPtr = std::shared_ptr<const OutputConfiguration>;

    // Only the built-in configuration; outputs from loaders come with LoadOutputsConfigs.
    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Runs the output initializer: every registered loader class contributes its configuration.
    void LoadOutputsConfigs();

    void AddConfig(const ConfigPtr& config, std::source_location where = std::source_location::current());
    void RemoveConfig(const ConfigPtr& config, std::source_location where = std::source_location::current());

    bool CanDisplayLog(uint32_t priority, Severity severity, LogCategories& categories) const;
    bool CanDisplayLog(const Config::ILoggerOutputConfig* outputConfig, uint32_t priority, Severity severity,
                       LogCategories& categories) const;

    void Log(std::string_view message, uint32_t priority, Severity severity, const engine::Object* context,
             std::source_location where);
    void Log(const MessageBuilder& message, uint32_t priority, Severity severity, const engine::Object* context,
             std::source_location where);
    void LogFormat(const MessageArgs& args, uint32_t priority, Severity severity, const engine::Object* context,
                   std::source_location where);

    bool AutogenerateCategories() const { return _autogenerateCategories.load(); }
    void SetAutogenerateCategories(bool value) { _autogenerateCategories.store(value); }

    // Null until a configuration was added or removed.
    ConfigurationPtr DefaultOutputConfiguration() const { return _defaultConfiguration.load(); }
    ConfigurationPtr BuiltInOutputConfiguration() const { return _builtIn; }
    std::vector<ConfigurationPtr> OutputConfigurations() const { return *_configurations.load(); }

    // A new output of the named class; null when the name is no output class.
    static std::shared_ptr<Output::ILoggerOutput> CreateOutput(const std::string& typeName);

private:
    using List = std::vector<ConfigurationPtr>;

    ConfigurationPtr ProcessConfig(const ConfigPtr& config, const List& current, std::source_location where);
    void UpdateDefault(const List& list);
    ConfigurationPtr Find(const List& list, const Config::ILoggerOutputConfig* config) const;
    bool CanDisplay(const OutputConfiguration* configuration, uint32_t priority, Severity severity,
                    LogCategories& categories) const;
    template <class Text>
    void Dispatch(uint32_t priority, Severity severity, const engine::Object* context, std::source_location where,
                  const Text& text);

    std::atomic<std::shared_ptr<const List>> _configurations;
    std::atomic<ConfigurationPtr> _defaultConfiguration;
    ConfigurationPtr _builtIn;
    std::atomic<bool> _autogenerateCategories{false};
    std::mutex _writeMutex;
    std::unique_ptr<LoggerOutputInitializer> _initializer;
};

}  // namespace Strova::FilteredLogger
