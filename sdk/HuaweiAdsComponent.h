#pragma once
#include <string_view>

#include "engine/Component.h"

namespace Talvane::HyperCasual {

class HuaweiAdsService;

// The Huawei ads plugin's receiver: forwards its messages to the service and runs the service's
// reload waits. Forgets the service when destroyed.
class HuaweiAdsComponent : public engine::Component {
public:
    ENGINE_COMPONENT(HuaweiAdsComponent)

    HuaweiAdsService* Service = nullptr;

protected:
    bool OnMessage(std::string_view method, std::string_view argument) override;
    void OnDestroy() override { Service = nullptr; }
};

}  // namespace Talvane::HyperCasual
