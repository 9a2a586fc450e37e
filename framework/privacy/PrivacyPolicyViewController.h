#pragma once
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Strova::Privacy {

// The receiver the native privacy popup reports its closing to.
class PrivacyPolicyViewController : public engine::Component {
public:
    ENGINE_COMPONENT(PrivacyPolicyViewController)
    PrivacyPolicyViewController() = default;
    // A copy starts without listeners.
    PrivacyPolicyViewController(const PrivacyPolicyViewController& other) : engine::Component(other) {}

    engine::Event<> PopupClosed;

    // The native message; its argument means nothing.
    void NativePopupClosed(std::string_view argument);

protected:
    bool OnMessage(std::string_view method, std::string_view argument) override;
};

}  // namespace Strova::Privacy
