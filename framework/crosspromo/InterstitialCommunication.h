#pragma once
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Transient.h"

namespace Strova::CrossPromo {

class InterstitialController;

// The receiver of the interstitial web view's messages (the ad's identifier as the argument).
class InterstitialCommunication : public engine::Component {
public:
    ENGINE_COMPONENT(InterstitialCommunication)
    engine::Transient<std::weak_ptr<InterstitialController>> controller;

protected:
    bool OnMessage(std::string_view method, std::string_view argument) override;
};

}  // namespace Strova::CrossPromo
