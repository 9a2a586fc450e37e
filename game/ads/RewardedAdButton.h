#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/Transient.h"
#include "game/tl/GameEvent.h"

namespace engine {
class Button;
}
class IRewardedAdMediator;

// A rewarded video was offered to the player (a button was armed).
class RewardedVideoExposed : public Orvane::TL::GameEvent {
public:
    explicit RewardedVideoExposed(std::string placement_) : placement(std::move(placement_)) {}
    std::string placement;
    engine::Json EventFields() const override { return {{"placement", placement}}; }
};

// A UI button that plays a rewarded video and calls back on its reward. Armed with a placement;
// pressed without a ready video it opens the "rv_not_ready" notice and stays armed. The button and
// the IRewardedAdMediator are found on its own object.
class RewardedAdButton : public engine::Component {
public:
    ENGINE_COMPONENT(RewardedAdButton)
    static constexpr const char* NotReadyPopupId = "rv_not_ready";

    RewardedAdButton() = default;

    void Activate(const std::string& placement, std::function<void()> successCallback);
    void Deactivate();
    bool IsActivated() const { return _isActivated; }
    const std::string& Placement() const { return _currentPlacement; }

protected:
    void OnWake() override;

private:
    void FindParts();
    void OnClick();
    void SetCanvasInput(bool enabled);
    static engine::Task<void> Watch(engine::Ref<RewardedAdButton> self);

    engine::Transient<engine::Ref<engine::Button>> _button;
    engine::Transient<engine::Ref<IRewardedAdMediator>> _adMediator;
    std::string _currentPlacement;
    engine::Transient<std::function<void()>> _successCallback;
    engine::Transient<bool> _isActivated = false;
    engine::Transient<engine::EventKey> _clickKey;
};
