#pragma once
#include "framework/core/logger/ILoggerOutput.h"

namespace Strova::FilteredLogger::Output {

// Writes single-severity messages to the process's standard output; the context is ignored.
class ConsoleOutput : public ILoggerOutput {
public:
    using ILoggerOutput::Log;
    void Log(std::string_view message, uint32_t priority, Severity severity, const engine::Object* context) override;
};

}  // namespace Strova::FilteredLogger::Output
