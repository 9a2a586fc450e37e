/*
 * Writes each message that has exactly one severity, plus a newline, to standard output under one
 * lock, so lines from different threads stay whole.
 */
#include "framework/core/logger/ConsoleOutput.h"

#include <cstdio>
#include <mutex>

namespace Strova::FilteredLogger::Output {

void ConsoleOutput::Log(std::string_view message, uint32_t, Severity severity, const engine::Object*) {
    if (severity != Severity::Info && severity != Severity::Warning && severity != Severity::Error) return;
    // Static, so separate ConsoleOutput objects share it just as they share stdout.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace Strova::FilteredLogger::Output
