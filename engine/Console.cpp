/*
 * Builds a LogEntry for each log call, stores a copy while capture is on, then raises Written with
 * it. One mutex guards the capture switch and the kept entries, and readers get copies, so no
 * reference into the shared list outlives the lock.
 */
#include "engine/Console.h"

#include "engine/SceneObject.h"

namespace engine {
namespace {
struct CaptureState {
    std::mutex mutex;
    bool on = false;
    std::vector<LogEntry> entries;
};
// Created on first use, so logging works even from initializers of statics elsewhere.
CaptureState& Capture() {
    static CaptureState s;
    return s;
}
}  // namespace

Event<const LogEntry&>& Console::Written() {
    static Event<const LogEntry&> e;
    return e;
}

void Console::Info(std::string_view text, const SceneObject* context) { Write(LogLevel::Info, text, context); }
void Console::Warning(std::string_view text, const SceneObject* context) { Write(LogLevel::Warning, text, context); }
void Console::Error(std::string_view text, const SceneObject* context) { Write(LogLevel::Error, text, context); }

void Console::Write(LogLevel level, std::string_view text, const SceneObject* context) {
    LogEntry entry{level, std::string(text), context ? context->name : std::string()};
    {
        auto& c = Capture();
        std::lock_guard lock(c.mutex);
        if (c.on) c.entries.push_back(entry);
    }
    // Raised after the lock is released: a listener that logs or reads the capture would otherwise
    // block on the mutex its own thread holds.
    Written().Raise(entry);
}

void Console::StartCapture() {
    auto& c = Capture();
    std::lock_guard lock(c.mutex);
    c.on = true;
    c.entries.clear();
}
void Console::StopCapture() {
    auto& c = Capture();
    std::lock_guard lock(c.mutex);
    // Kept entries stay readable until cleared or until the next StartCapture.
    c.on = false;
}
std::vector<LogEntry> Console::Captured() {
    auto& c = Capture();
    std::lock_guard lock(c.mutex);
    return c.entries;
}
bool Console::HasCaptured(LogLevel level, std::string_view textPart) {
    for (const auto& e : Captured())
        if (e.level == level && e.text.find(textPart) != std::string::npos) return true;
    return false;
}
void Console::ClearCaptured() {
    auto& c = Capture();
    std::lock_guard lock(c.mutex);
    c.entries.clear();
}

}  // namespace engine
