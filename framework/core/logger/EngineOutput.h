#pragma once
#include "framework/core/logger/ILoggerOutput.h"

namespace Strova::FilteredLogger::Output {

// Writes to the engine console as an info, warning or error entry, naming the context's scene
// object when it still exists.
class EngineOutput : public ILoggerOutput {
public:
    using ILoggerOutput::Log;
    void Log(std::string_view message, uint32_t priority, Severity severity, const engine::Object* context) override;
};

}  // namespace Strova::FilteredLogger::Output
