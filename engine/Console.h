#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"

namespace engine {

class SceneObject;

enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string context;  // name of the scene object the entry is about, if any
};

// The engine's console: every log line of the process passes here. Listeners (the program's
// standard error and event stream, tests) subscribe to Written; Capture keeps entries for tests.
// Safe to call from any thread.
class Console {
public:
    static void Info(std::string_view text, const SceneObject* context = nullptr);
    static void Warning(std::string_view text, const SceneObject* context = nullptr);
    static void Error(std::string_view text, const SceneObject* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const SceneObject* context = nullptr);

    static Event<const LogEntry&>& Written();

    // Starts keeping every entry (tests); Captured returns a copy of what was kept.
    static void StartCapture();
    static void StopCapture();
    static std::vector<LogEntry> Captured();
    static bool HasCaptured(LogLevel level, std::string_view textPart);
    static void ClearCaptured();
};

}  // namespace engine
