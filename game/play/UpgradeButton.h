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

// The price button of an upgrade row: a coin button with the price, or a video button when the
// step is paid by a rewarded video (or, offered as a fallback, when the coins do not reach).
// "MAX" when there is no further step.
class UpgradeButton : public engine::Component {
public:
    ENGINE_COMPONENT(UpgradeButton)
    static constexpr const char* Placement = "upgrade";

    UpgradeButton() = default;

    engine::Event<> OnUpgradeSuccess;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> nameTextRv;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> wasText;
    engine::Ref<engine::Button> button;
    engine::Ref<RewardedAdButton> rvButton;

    void SetUpgradeName(std::string name) { _upgradeName = std::move(name); }
    const std::string& UpgradeName() const { return _upgradeName; }
    int Price() const { return _price; }
    // -1 (and any other negative price): no further step; 0: a video step; else coins.
    void FetchPrice(int price, bool useRv);
    void SetText(const std::string& text);

protected:
    void OnWake() override;
    void OnDestroy() override;

private:
    void OnCoinButton();
    void OnVideoWatched();
    void ShowVideoButton(bool show);
    void ShowCoinButton(bool show, bool interactable);

    int _price = 0;
    std::string _upgradeName;
    engine::Transient<engine::EventKey> _clickKey;
    engine::Transient<bool> _listening = false;
};
