/*
 * Gives callers static logging functions in three forms: finished text, a builder function, and a
 * composite format with arguments. The caller's source location travels with each call, as a
 * defaulted last parameter or, for formats, inside LogFormat. The format templates all end in the
 * private Format, which packs the arguments and hands them to the shared logger. Formatting is
 * left to the logger, so a message that no output shows costs the packing but not the text.
 */
#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include "engine/Format.h"
#include "framework/core/logger/ILoggerOutputConfig.h"
#include "framework/core/logger/Logger.h"
#include "framework/core/logger/MessageArgs.h"
#include "framework/core/logger/Severity.h"

namespace engine {
class Object;
}

namespace Strova {

// A composite format together with the place in the code that logs it (for categories).
struct LogFormat {
    // A default argument is evaluated where the conversion happens, so current() names the
    // function that calls InfoFormat, not InfoFormat itself. The template also lets a literal or a
    // std::string become a LogFormat in one user-defined conversion; going through
    // std::string_view first would need two, which C++ does not do implicitly.
    template <class S>
        requires std::convertible_to<const S&, std::string_view>
    LogFormat(const S& text, std::source_location where = std::source_location::current())  // NOLINT: implicit
        : text(text), where(where) {}
    // A view, not a copy: the caller's text has to outlive the logging call, as a literal or a
    // temporary in the same expression does.
    std::string_view text;
    std::source_location where;
};

// The framework's logging facade, safe from any thread. Messages carry a severity and a priority
// (default 0); the categories of a message are derived from the calling function when an output
// has category rules. A message builder or format is evaluated only for outputs that show it.
class Log {
public:
    using Severity = FilteredLogger::Severity;
    using ConfigPtr = FilteredLogger::Logger::ConfigPtr;
    using MessageBuilder = FilteredLogger::Logger::MessageBuilder;
    using Where = std::source_location;

    // The process's logger, made on first use.
    static FilteredLogger::Logger& Logger();
    // False until the logger and its output loaders are set up.
    static bool IsCreated();

    // Off by default; while off, messages logged through this class carry no categories, so
    // category rules do not hold them back.
    static bool AutogenerateCategories();
    static void SetAutogenerateCategories(bool value);
    // The location is used for warnings about the configuration itself, such as one that is
    // already loaded. A null configuration is ignored.
    static void AddConfig(const ConfigPtr& config, Where where = Where::current());
    static void RemoveConfig(const ConfigPtr& config, Where where = Where::current());

    // Without a configuration, the answer comes from the logger's default one, and is true while
    // no default has been chosen. It therefore describes one configuration, not whether some
    // output would show the message.
    static bool CanDisplayLog(Severity severity, Where where = Where::current());
    static bool CanDisplayLog(uint32_t priority, Severity severity, Where where = Where::current());
    // The configuration is recognised by its address; one that was not added to the logger gives
    // true.
    static bool CanDisplayLog(const FilteredLogger::Config::ILoggerOutputConfig& outputConfig, Severity severity,
                              Where where = Where::current());
    static bool CanDisplayLog(const FilteredLogger::Config::ILoggerOutputConfig& outputConfig, uint32_t priority,
                              Severity severity, Where where = Where::current());

    // A wrapper around these functions should take a Where of its own and pass it on, or the
    // messages will be categorised under the wrapper.
    static void Info(std::string_view message, uint32_t priority = 0, const engine::Object* context = nullptr,
                     Where where = Where::current());
    // The builder runs once for each output that shows the message, so it may run several times or
    // not at all and should have no side effects.
    static void Info(const MessageBuilder& message, uint32_t priority = 0, const engine::Object* context = nullptr,
                     Where where = Where::current());
    static void Warning(std::string_view message, uint32_t priority = 0, const engine::Object* context = nullptr,
                        Where where = Where::current());
    static void Warning(const MessageBuilder& message, uint32_t priority = 0, const engine::Object* context = nullptr,
                        Where where = Where::current());
    static void Error(std::string_view message, uint32_t priority = 0, const engine::Object* context = nullptr,
                      Where where = Where::current());
    static void Error(const MessageBuilder& message, uint32_t priority = 0, const engine::Object* context = nullptr,
                      Where where = Where::current());

    // The argument pack comes last and takes whatever follows, so the location rides in LogFormat
    // instead of a trailing parameter.
    template <class... A>
    static void InfoFormat(LogFormat format, const A&... args) { Format(Severity::Info, 0, nullptr, format, args...); }
    // Selected by a leading number: LogFormat accepts only what converts to a string view, so
    // InfoFormat(2, "Loaded {0}", 5) reads 2 as the priority and 5 as the argument.
    template <class... A>
    static void InfoFormat(uint32_t priority, LogFormat format, const A&... args) {
        Format(Severity::Info, priority, nullptr, format, args...);
    }
    template <class... A>
    static void InfoFormat(uint32_t priority, const engine::Object* context, LogFormat format, const A&... args) {
        Format(Severity::Info, priority, context, format, args...);
    }
    template <class... A>
    static void WarningFormat(LogFormat format, const A&... args) { Format(Severity::Warning, 0, nullptr, format, args...); }
    template <class... A>
    static void WarningFormat(uint32_t priority, LogFormat format, const A&... args) {
        Format(Severity::Warning, priority, nullptr, format, args...);
    }
    template <class... A>
    static void WarningFormat(uint32_t priority, const engine::Object* context, LogFormat format, const A&... args) {
        Format(Severity::Warning, priority, context, format, args...);
    }
    template <class... A>
    static void ErrorFormat(LogFormat format, const A&... args) { Format(Severity::Error, 0, nullptr, format, args...); }
    template <class... A>
    static void ErrorFormat(uint32_t priority, LogFormat format, const A&... args) {
        Format(Severity::Error, priority, nullptr, format, args...);
    }
    template <class... A>
    static void ErrorFormat(uint32_t priority, const engine::Object* context, LogFormat format, const A&... args) {
        Format(Severity::Error, priority, context, format, args...);
    }

private:
    template <class... A>
    static void Format(Severity severity, uint32_t priority, const engine::Object* context, const LogFormat& format,
                       const A&... args) {
        // Stays on this frame until LogFormat returns; the logger builds the text within that
        // call.
        const std::array<engine::FormatArg, sizeof...(A)> list{engine::FormatArg(args)...};
        FilteredLogger::MessageArgs messageArgs{format.text, list};
        Logger().LogFormat(messageArgs, priority, severity, context, format.where);
    }
};

}  // namespace Strova
