#pragma once
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/Console.h"
#include "engine/Event.h"
#include "engine/Json.h"

// Writes every observable event as one compact JSON line to a file or standard output, and the
// console's lines to standard error from a level up; lines from another level up (warnings by
// default) also become "log" events.
class EventStream {
public:
    EventStream() = default;
    ~EventStream();
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    // target: a file path, "-" for standard output, empty for no event file. False (with why) when
    // the file cannot be created.
    bool Open(const std::string& target, engine::LogLevel stderrLevel, engine::LogLevel eventsLevel, std::string& error);
    bool Open(const std::string& target, engine::LogLevel stderrLevel, std::string& error) {
        return Open(target, stderrLevel, engine::LogLevel::Warning, error);
    }
    // False once a write or flush of the events failed (a closed pipe, a full disk): from then on
    // nothing more is written, and the failure is said once on standard error.
    bool Flush();
    void Close();
    bool Failed() const { return _failed; }

private:
    void Write(const engine::Json& line);
    void Log(const engine::LogEntry& entry);
    // Stops writing after a failed write; _mutex held.
    void StopAfterFailure(int error);

    std::mutex _mutex;
    std::FILE* _file = nullptr;
    bool _ownsFile = false;
    engine::LogLevel _stderrLevel = engine::LogLevel::Info;
    engine::LogLevel _eventsLevel = engine::LogLevel::Warning;
    engine::EventKey _eventsKey{};
    engine::EventKey _logKey{};
    bool _subscribed = false;
    bool _failed = false;
    std::string _target;
};
