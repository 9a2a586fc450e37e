/*
 * Creates the process-wide logger on first use and forwards the static calls to it. Logger()
 * publishes the new object first, then runs its output loaders, and only then does IsCreated turn
 * true. The logging calls differ only in severity and message form; each passes on the caller's
 * source location, from which categories may later be derived.
 */
#include "framework/core/logger/Log.h"

#include <atomic>
#include <mutex>

namespace Strova {

namespace {
std::atomic<FilteredLogger::Logger*> instance{nullptr};
std::atomic<bool> created{false};
std::mutex creation;
}  // namespace

FilteredLogger::Logger& Log::Logger() {
    // Once the pointer is published, callers return here without locking. This matters for logging
    // done by the loaders below: the same thread already holds the non-recursive creation mutex
    // and would block on it.
    if (auto* logger = instance.load(std::memory_order_acquire)) return *logger;
    std::lock_guard lock(creation);
    // Another thread may have made the logger while this one waited for the lock.
    if (auto* logger = instance.load()) return *logger;
    // Lives for the whole process: worker threads may log until the very end.
    auto* logger = new FilteredLogger::Logger();
    // The release pairs with the acquire load above, so a thread that sees the pointer also sees
    // the finished constructor's work.
    instance.store(logger, std::memory_order_release);
    // Published before the loaders run, so their own logging reaches this logger.
    logger->LoadOutputsConfigs();
    created.store(true);
    return *logger;
}

// Asks without creating a logger, unlike the calls below, which go through Logger().
bool Log::IsCreated() { return created.load(); }

bool Log::AutogenerateCategories() { return Logger().AutogenerateCategories(); }
void Log::SetAutogenerateCategories(bool value) { Logger().SetAutogenerateCategories(value); }
void Log::AddConfig(const ConfigPtr& config, Where where) { Logger().AddConfig(config, where); }
void Log::RemoveConfig(const ConfigPtr& config, Where where) { Logger().RemoveConfig(config, where); }

bool Log::CanDisplayLog(Severity severity, Where where) { return CanDisplayLog(0, severity, where); }
bool Log::CanDisplayLog(uint32_t priority, Severity severity, Where where) {
    FilteredLogger::LogCategories categories(where);
    return Logger().CanDisplayLog(priority, severity, categories);
}
bool Log::CanDisplayLog(const FilteredLogger::Config::ILoggerOutputConfig& outputConfig, Severity severity, Where where) {
    return CanDisplayLog(outputConfig, 0, severity, where);
}
bool Log::CanDisplayLog(const FilteredLogger::Config::ILoggerOutputConfig& outputConfig, uint32_t priority,
                        Severity severity, Where where) {
    // Lives for this one query; the signature is parsed only if the configuration has category
    // rules.
    FilteredLogger::LogCategories categories(where);
    return Logger().CanDisplayLog(&outputConfig, priority, severity, categories);
}

void Log::Info(std::string_view message, uint32_t priority, const engine::Object* context, Where where) {
    Logger().Log(message, priority, Severity::Info, context, where);
}
void Log::Info(const MessageBuilder& message, uint32_t priority, const engine::Object* context, Where where) {
    Logger().Log(message, priority, Severity::Info, context, where);
}
void Log::Warning(std::string_view message, uint32_t priority, const engine::Object* context, Where where) {
    Logger().Log(message, priority, Severity::Warning, context, where);
}
void Log::Warning(const MessageBuilder& message, uint32_t priority, const engine::Object* context, Where where) {
    Logger().Log(message, priority, Severity::Warning, context, where);
}
void Log::Error(std::string_view message, uint32_t priority, const engine::Object* context, Where where) {
    Logger().Log(message, priority, Severity::Error, context, where);
}
void Log::Error(const MessageBuilder& message, uint32_t priority, const engine::Object* context, Where where) {
    Logger().Log(message, priority, Severity::Error, context, where);
}

}  // namespace Strova
