#pragma once
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Transient.h"

namespace Strova::CrossPromo {

class BannerController;

// The receiver of the banner web view's messages (the banner's identifier as the argument).
class BannerCommunication : public engine::Component {
public:
    ENGINE_COMPONENT(BannerCommunication)
    engine::Transient<std::weak_ptr<BannerController>> controller;

protected:
    bool OnMessage(std::string_view method, std::string_view argument) override;
};

}  // namespace Strova::CrossPromo
