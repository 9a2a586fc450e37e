#pragma once
#include <string>

#include "engine/Component.h"

namespace Talvane::HyperCasual {

// Receives the analytics app-instance id on the facade's child object "FirebaseManager".
class FirebaseManager : public engine::Component {
public:
    ENGINE_COMPONENT(FirebaseManager)
    static constexpr const char* ObjectName = "FirebaseManager";

    // The id last received; empty until then.
    static const std::string& AppInstanceId() { return _appInstanceId; }
    static void Reset() { _appInstanceId.clear(); }

protected:
    bool OnMessage(std::string_view method, std::string_view argument) override;

private:
    static inline std::string _appInstanceId;
};

}  // namespace Talvane::HyperCasual
