#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transient.h"

class SuperPowerController;

// A superpower shrine's area: walking in opens its own popup offering the power for a video;
// walking out closes it. The reward adds powerDuration seconds to the player's superpower.
class SuperPowerTrigger : public engine::Component {
public:
    ENGINE_COMPONENT(SuperPowerTrigger)
    static constexpr const char* MissingControllerError = "Failed - SuperPowerController Script Null Exception in Object";

    std::string PopupID;
    std::string placement = "superpower";
    int powerDuration = 1;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Reward();

    engine::Transient<engine::Ref<SuperPowerController>> _superPowerController;
    engine::Transient<bool> _rewardAttached;
};
