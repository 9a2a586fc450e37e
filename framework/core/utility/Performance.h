#pragma once
#include <string>

namespace Strova::Diagnostics {

// Wall-clock measurements by key, written to the log.
class Performance {
public:
    static void StartExecution(const std::string& key);
    static void EndExecution(const std::string& key);
};

}  // namespace Strova::Diagnostics
