#pragma once
#include <functional>

namespace Strova::Initialization {

// Brings remote configuration patches into the framework configuration.
class IRemoteConfigHandler {
public:
    virtual ~IRemoteConfigHandler() = default;
    // configDownloaded: called once remote configuration is available (Core may wait for it).
    virtual void Initialize(std::function<void()> configDownloaded) = 0;
    virtual void Deinitialize() = 0;
};

}  // namespace Strova::Initialization
