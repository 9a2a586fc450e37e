/*
 * Shows an upgrade step as a coin price, a video or "MAX", and reports when it has been paid.
 * FetchPrice stores the price and picks the face; a coin press or a finished video then broadcasts
 * an upgrade event and raises OnUpgradeSuccess. Nothing here moves on to the next step, so the
 * owner must call FetchPrice again with the new price.
 */
#include "game/play/UpgradeButton.h"

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "game/data/GameData.h"
#include "game/ads/RewardedAdButton.h"
#include "game/tl/EventBroadcaster.h"
#include "game/ui/StringFormatter.h"
#include "game/world/GameEvents.h"


void UpgradeButton::OnWake() {
    if (engine::Button* coins = button.Get()) {
        _clickKey = coins->OnClick.Add(this, &UpgradeButton::OnCoinButton);
        _listening = true;
    }
}

void UpgradeButton::OnDestroy() {
    // The key is valid only if OnWake found a button to subscribe to.
    if (!_listening) return;
    if (engine::Button* coins = button.Get()) coins->OnClick.Remove(_clickKey);
    _listening = false;
}

void UpgradeButton::SetText(const std::string& text) {
    if (engine::Text* t = nameText.Get()) t->text = text;
    if (engine::Text* t = nameTextRv.Get()) t->text = text;
}

void UpgradeButton::ShowVideoButton(bool show) {
    if (RewardedAdButton* video = rvButton.Get()) video->Owner().SetActive(show);
}

void UpgradeButton::ShowCoinButton(bool show, bool interactable) {
    engine::Button* coins = button.Get();
    if (!coins) return;
    coins->Owner().SetActive(show);
    coins->SetInteractable(interactable);
}

void UpgradeButton::FetchPrice(int price, bool useRv) {
    RewardedAdButton* video = rvButton.Get();
    // Disarmed first, so an offer made for the previous price does not carry over to a coin or
    // "MAX" step.
    if (video) video->Deactivate();
    _price = price;
    const std::string shown = StringFormatter::IntToK(price);
    engine::Text* priceLabel = priceText.Get();
    if (priceLabel) priceLabel->text = shown;
    engine::Text* was = wasText.Get();
    auto armVideo = [this, video] {
        ShowVideoButton(true);
        ShowCoinButton(false, false);
        if (video) video->Activate(Placement, [this] { OnVideoWatched(); });
    };
    // Any negative price reads as the end of the chain: buying it would add coins.
    if (price < 0) {
        ShowVideoButton(false);
        if (priceLabel) priceLabel->text = "MAX";
        ShowCoinButton(true, false);
        return;
    }
    // A video step ignores useRv and the balance, and has no coin price to show as the former one.
    if (price == 0) {
        armVideo();
        if (was) was->Owner().SetActive(false);
        return;
    }
    // With 300 coins and a price of 500, useRv false shows a disabled coin button, while true
    // falls through to the video. With 500 coins or more the coin button is enabled either way.
    if (GameData::Instance().CoinCount() >= price || !useRv) {
        ShowVideoButton(false);
        ShowCoinButton(true, GameData::Instance().CoinCount() >= price);
        return;
    }
    // Short of coins after an upgrade in this popup: the video instead.
    armVideo();
    if (was) {
        was->Owner().SetActive(true);
        was->text = "(was " + shown + ")";
    }
}

void UpgradeButton::OnCoinButton() {
    // The balance is checked again because it may have changed since FetchPrice enabled the
    // button.
    if (_price <= 0 || GameData::Instance().CoinCount() < _price) return;
    // Coins are taken before the handlers run, so a row refreshed by them compares its next price
    // with the reduced balance.
    GameData::Instance().AddCoin(-_price);
    Orvane::TL::EventBroadcaster::Broadcast(GameEvents::Upgrade(_upgradeName, "coins", _price));
    OnUpgradeSuccess.Raise();
}

void UpgradeButton::OnVideoWatched() {
    // The price is 0 for a video step, but the full coin price when the video stood in for missing
    // coins. It is sent before OnUpgradeSuccess, whose handlers may fetch a new price and replace
    // it.
    Orvane::TL::EventBroadcaster::Broadcast(GameEvents::Upgrade(_upgradeName, "ad", _price));
    OnUpgradeSuccess.Raise();
}
