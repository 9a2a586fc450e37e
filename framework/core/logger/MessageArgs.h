#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/Format.h"

namespace Strova::FilteredLogger {

// A composite format and its arguments, formatted only when an output takes the message. It
// views its parts, so it lives only for the logging call.
struct MessageArgs {
    std::string_view format;
    std::span<const engine::FormatArg> parameters;

    int16_t ArgsCount() const { return static_cast<int16_t>(parameters.size()); }
    // The format unchanged without arguments, else "{0}", "{1}" ... replaced by them.
    std::string GetMessage() const;
};

}  // namespace Strova::FilteredLogger
