#pragma once
#include <cstdint>
#include <string_view>

#include "framework/core/logger/Severity.h"

namespace engine {
class Object;
}

namespace Strova::FilteredLogger::Output {

// A place log messages go. Called from any thread, so outputs guard their own state.
class ILoggerOutput {
public:
    virtual ~ILoggerOutput() = default;
    // context: the engine object the message is about, or null.
    virtual void Log(std::string_view message, uint32_t priority, Severity severity, const engine::Object* context) = 0;
    void Log(std::string_view message, uint32_t priority, Severity severity) { Log(message, priority, severity, nullptr); }
};

}  // namespace Strova::FilteredLogger::Output
