/*
 * Renders a log message with the invariant culture, so numbers look alike under every locale.
 */
#include "framework/core/logger/MessageArgs.h"

namespace Strova::FilteredLogger {

std::string MessageArgs::GetMessage() const {
    if (parameters.empty()) return std::string(format);
    return engine::FormatList(engine::Culture::Invariant(), format, parameters);
}

}  // namespace Strova::FilteredLogger
