/*
 * Open picks the output and subscribes to the event log and the console. Emitted events go through
 * Write to the output as lines. Console entries go through Log, which prints them to standard
 * error and may emit them as events, and these come back through Write. One mutex guards the
 * writing, and a failed write ends the event output while console lines go on reaching standard
 * error.
 */
#include "app/EventStream.h"

#include <cerrno>
#include <cstring>

#include "engine/EventLog.h"

namespace {
const char* LevelName(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Info: return "info";
        case engine::LogLevel::Warning: return "warning";
        case engine::LogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

EventStream::~EventStream() { Close(); }

bool EventStream::Open(const std::string& target, engine::LogLevel stderrLevel, engine::LogLevel eventsLevel,
                       std::string& error) {
    // Reopening first drops the old subscriptions, so a line is not handled twice.
    Close();
    _stderrLevel = stderrLevel;
    _target = target == "-" ? "standard output" : "'" + target + "'";
    _eventsLevel = eventsLevel;
    if (target == "-") {
        // Standard output is borrowed: _ownsFile stays false so it is not closed.
        _file = stdout;
    } else if (!target.empty()) {
        // An existing file is emptied. On failure the method returns before subscribing, so no
        // handler is left behind.
        _file = std::fopen(target.c_str(), "w");
        if (!_file) {
            error = "cannot write the events to '" + target + "': " + std::strerror(errno);
            return false;
        }
        _ownsFile = true;
    }
    // With no event file only the console handler is added.
    if (_file) _eventsKey = engine::EventLog::Emitted().Add([this](const engine::Json& line) { Write(line); });
    _logKey = engine::Console::Written().Add([this](const engine::LogEntry& entry) { Log(entry); });
    _subscribed = true;
    return true;
}

void EventStream::Write(const engine::Json& line) {
    // Invalid UTF-8 in a logged text must not end the run.
    std::string text = line.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    std::lock_guard lock(_mutex);
    // Checked under the lock, since a failure on another thread may just have dropped the file.
    if (!_file) return;
    text += '\n';
    if (std::fwrite(text.data(), 1, text.size(), _file) != text.size()) StopAfterFailure(errno);
}

void EventStream::StopAfterFailure(int error) {
    // Keeps the message to a single appearance.
    if (_failed) return;
    _failed = true;
    // Straight to standard error: the console would route this line back into the events.
    std::fprintf(stderr, "popit: the events could not be written to %s: %s; no more are written\n", _target.c_str(),
                 std::strerror(error != 0 ? error : EIO));
    if (_ownsFile) std::fclose(_file);
    else std::clearerr(_file);
    _file = nullptr;
    _ownsFile = false;
}

void EventStream::Log(const engine::LogEntry& entry) {
    if (entry.level >= _stderrLevel) {
        std::string line = std::string(LevelName(entry.level)) + ": " + entry.text;
        if (!entry.context.empty()) line += " [" + entry.context + "]";
        line += '\n';
        // The lock has to end with this block: the Emit below can lead back into Write, which
        // takes the same mutex, and that mutex is not recursive.
        std::lock_guard lock(_mutex);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // The two thresholds are independent, so an entry can go to standard error, to the events, to
    // both or to neither.
    if (entry.level < _eventsLevel || !_file) return;
    engine::Json fields = {{"level", LevelName(entry.level)}, {"text", entry.text}};
    if (!entry.context.empty()) fields["object"] = entry.context;
    engine::EventLog::Emit("log", fields);
}

bool EventStream::Flush() {
    std::lock_guard lock(_mutex);
    // Output is buffered, so a full disk may show up only here; ferror also catches an error left
    // by an earlier write.
    if (_file && (std::fflush(_file) != 0 || std::ferror(_file))) StopAfterFailure(errno);
    return !_failed;
}

void EventStream::Close() {
    if (_subscribed) {
        if (_file) engine::EventLog::Emitted().Remove(_eventsKey);
        engine::Console::Written().Remove(_logKey);
        _subscribed = false;
    }
    std::lock_guard lock(_mutex);
    if (_file) {
        if (std::fflush(_file) != 0 || std::ferror(_file)) StopAfterFailure(errno);
        else if (_ownsFile && std::fclose(_file) != 0) StopAfterFailure(errno);
    }
    _file = nullptr;
    _ownsFile = false;
}
