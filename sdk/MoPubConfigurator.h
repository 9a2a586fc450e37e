#pragma once
#include <string>

#include "platform/MoPubSdk.h"

namespace Talvane::HyperCasual {

// The mediation SDK's configuration: the ad unit, the log level ("MP_LOG_LEVEL": Info, Debug,
// else None) and each mediated network whose parameters all have values.
class MoPubConfigurator {
public:
    static platform::MoPubSdk::SdkConfiguration GetConfiguration(const std::string& adUnitId);
};

}  // namespace Talvane::HyperCasual
