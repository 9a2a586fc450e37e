#pragma once
#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Transient.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
}
class RewardedAdButton;

// The offer at a superpower shrine: the power for a rewarded video. Yes (the video button), No
// and ✕ all close it.
class SuperpowerPopup : public Popup {
public:
    ENGINE_COMPONENT(SuperpowerPopup)
    static constexpr const char* MissingButtonError = "Failed - RewardedAdButton Script is null";

    engine::Ref<RewardedAdButton> rewardedAdButton;
    engine::Ref<engine::Button> noButton;
    engine::Ref<engine::Button> closeButton;
    std::string placement = "superpower";
    engine::Transient<engine::Event<>> OnSuccessCallback;

    // Arms the video button with the placement; its success raises OnSuccessCallback.
    void SetActivate();
    void Initialize() override {}
    void Open() override;
    void Close() override;
    void YesBtn() { Close(); }
    void NoBtn() { Close(); }
    void CloseBtn() { Close(); }
    bool IsOpen() const { return _open; }

protected:
    void OnWake() override;
    void OnDestroy() override;

private:
    engine::Transient<bool> _open;
    engine::Transient<engine::EventKey> _yesKey, _noKey, _closeKey;
    engine::Transient<bool> _wired;
    void WireButtons();
};
