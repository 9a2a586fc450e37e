/*
 * Declares a popup that reports its outcome through events and leaves paying the coins and freeing
 * the player to its listeners. Open has to come before Close, which does nothing on a popup that
 * isn't open.
 */
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class RewardedAdButton;

// The small popup of a bonus pickup: its coins for a rewarded video, or "No thanks".
class SimpledimplePopup : public engine::Component {
public:
    ENGINE_COMPONENT(SimpledimplePopup)
    static constexpr double ScaleDuration = 0.35;
    static constexpr const char* MissingButtonError = "Failed - RewardedAdButton Script is null";

    engine::Ref<RewardedAdButton> rewardedAdButton;
    engine::Ref<engine::Button> noButton;
    std::string placement = "simple_dimple";
    engine::Ref<engine::Text> coinAmountText;
    // Raised while the popup still counts as open.
    engine::Transient<engine::Event<>> OnSuccessCallback;
    // Raised for a reward and a refusal alike, so it says nothing about payment.
    engine::Transient<engine::Event<>> OnClosed;

    void Open(int coinAmount);
    void NoBtn() { Close(); }
    void Close();
    bool IsOpen() const { return _open; }

protected:
    void OnWake() override;
    void OnDestroy() override;

private:
    engine::Transient<bool> _open;
    engine::Transient<engine::EventKey> _noKey;
    // Keeps the no button from getting a second listener, as both OnWake and Open call
    // WireButtons.
    engine::Transient<bool> _wired;
    void WireButtons();
};
