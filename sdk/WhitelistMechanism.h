#pragma once
#include <string>

#include "engine/Component.h"

namespace Talvane::HyperCasual {

// Installed-app checks through the current activity's package manager.
class WhitelistMechanism : public engine::Component {
public:
    ENGINE_COMPONENT(WhitelistMechanism)
    static constexpr const char* ObjectName = "WhitelistMechanism";

    // A launch intent means installed; any error means not installed.
    bool HasApp(const std::string& package) const;

    // The one the facade made at start-up.
    static WhitelistMechanism* Instance();
    static void SetInstance(WhitelistMechanism* instance);
};

}  // namespace Talvane::HyperCasual
