#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Transient.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
}
class PortalController;
class RewardedAdButton;

// The offer of a trip to a giant pop-it island: free once in a player's life, otherwise for a
// rewarded video, or "No thanks". Closing raises onClose at once, before the trip starts, so the
// player is free to move when the teleport happens.
class PortalPopup : public Popup {
public:
    ENGINE_COMPONENT(PortalPopup)
    static constexpr double ScaleDuration = 0.35;
    static constexpr const char* Placement = "portal";

    engine::Transient<engine::Event<>> OnPlayerDenied;
    engine::Ref<engine::Button> trialButton;
    engine::Ref<RewardedAdButton> rewardedAdButton;
    engine::Ref<engine::Button> noThanksButton;

    void Initialize() override {}
    void Open() override;
    void Close() override;
    void EnableTrial();
    void LinkPortalController(PortalController& portalController);
    void NoThanks();

    bool IsOpen() const { return _open; }
    bool IsTrialShown() const;
    PortalController* LinkedPortal() const;

protected:
    void OnWake() override;
    void OnDestroy() override;

private:
    void CloseAndEnter();
    void WireButtons();
    static void SetShown(engine::Component* part, bool shown);

    engine::Transient<engine::Ref<PortalController>> _portalController;
    engine::Transient<bool> _open;
    engine::Transient<engine::EventKey> _trialKey, _noThanksKey;
    engine::Transient<bool> _wired;
};
