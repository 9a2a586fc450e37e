#pragma once
#include <memory>
#include <vector>

#include "framework/core/CoreService.h"
#include "framework/core/logger/ILoggerConfiguratorService.h"
#include "framework/core/logger/ILoggerOutputConfig.h"

namespace Strova::FilteredLogger {

// Adds the outputs of the "logger" configuration node to the logger, and takes them away again
// when deinitialised. Without the node only the built-in output stays.
class LoggerConfiguratorService : public CoreService, public virtual ILoggerConfiguratorService {
public:
    void Initialize() override;
    void Deinitialize() override;

private:
    std::vector<std::shared_ptr<Config::ILoggerOutputConfig>> _added;
};

}  // namespace Strova::FilteredLogger
