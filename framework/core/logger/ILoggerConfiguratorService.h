#pragma once
#include "framework/core/ICoreService.h"

namespace Strova::FilteredLogger {

// Configures the logger's outputs (Core's LoggerConfigurator slot).
class ILoggerConfiguratorService : public virtual ICoreService {};

}  // namespace Strova::FilteredLogger
