/*
 * Keeps the price of a locked tile and the part already paid, and turns coins into a purchase.
 * PayCoin moves coins from GameData into _paidCost step by step and calls Purchase once the price
 * is reached. Purchase announces the sale and adds one land, through the HUD if there is one.
 * Payments reach the OnCoinPaidUpdated listeners when the caller ends with PayCoinEnd, not at each
 * step.
 */
#include "game/world/PurchaseSlot.h"

#include <algorithm>
#include <string>

#include "engine/Clock.h"
#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/Scenes.h"
#include "game/data/GameData.h"
#include "game/ui/AudioController.h"
#include "game/ui/UIController.h"

namespace {

void SetObjectActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

const char* LockModeName(PurchaseSlot::LockMode mode) { return mode == PurchaseSlot::LockMode::Coin ? "Coin" : "Land"; }


void PurchaseSlot::SetPurchaseCost(int cost, int paidCost) {
    purchaseCost = cost;
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs ordered
    // bounds. With price 50, a saved 70 becomes 50.
    int clamped = std::clamp(paidCost, 0, std::max(cost, 0));
    if (clamped != paidCost)
        engine::Console::Warning(
            engine::Format("The saved payment {0} of a slot priced {1} is out of range; {2} is kept", paidCost, cost,
                           clamped),
            &Owner());
    // A slot restored as fully paid is not bought here; the next PayCoin completes it.
    _paidCost = clamped;
    UpdateCostText();
}

void PurchaseSlot::SetLockMode(LockMode lockMode) {
    CurrentLockMode = lockMode;
    SetObjectActive(landCountUIObject, lockMode == LockMode::Land);
    SetObjectActive(purchaseUIObject, lockMode == LockMode::Coin);
    // Raised last, so listeners find the mode and both UI objects already switched. It is raised
    // even when the mode stays the same.
    OnLockModeChanged.Raise(lockMode);
}

void PurchaseSlot::UpdateLandCountText(int current, int required) {
    if (engine::Text* text = landCountText.Get()) text->text = engine::Format("{0}/{1}", current, required);
}

bool PurchaseSlot::PayCoin(int amount) {
    GameData& data = GameData::Instance();
    int coins = data.CoinCount();
    // Nothing left to pay completes even without coins.
    if (coins <= 0 && CostLeft() > 0) return false;
    if (engine::SceneObject* arrow = purchaseArrow.Get(); arrow && !arrow->ActiveSelf()) arrow->SetActive(true);
    amount = std::clamp(amount, 0, std::max(coins, 0));
    // Limited by the coins first, then by the rest of the price: with 8 coins and 95 of 100 paid,
    // an amount of 10 becomes 8, then 5.
    amount = std::clamp(amount, 0, std::max(CostLeft(), 0));
    data.AddCoin(-amount);
    _paidCost += amount;
    UpdateCostText();
    if (_paidCost >= purchaseCost) {
        Purchase();
        return true;
    }
    return false;
}

void PurchaseSlot::Purchase() {
    AudioController::Instance().Play(SoundType::LandOpen);
    if (engine::SceneObject* feedback = newFeedback.Get()) {
        feedback->SetActive(true);
        // Under the tile, so it stays visible once the slot is hidden.
        feedback->GetTransform().SetParent(Owner().GetTransform().Parent(), true);
    }
    OnPurchased.Raise();
    DisableArrow();
    if (!_uiController) _uiController = engine::Scenes::Current().FindObjectOfType<UIController>();
    if (UIController* ui = _uiController->Get())
        ui->AddLand(GetTransform().Position(), 1);
    else
        GameData::Instance().AddLand(1);  // a scene without a HUD
}

void PurchaseSlot::OnWake() { _uiController = engine::Scenes::Current().FindObjectOfType<UIController>(); }

void PurchaseSlot::PayCoinEnd() { OnCoinPaidUpdated.Raise(_paidCost); }

void PurchaseSlot::DisableArrow() { SetObjectActive(purchaseArrow, false); }

void PurchaseSlot::OnFrame() {
    engine::SceneObject* arrow = purchaseArrow.Get();
    if (!arrow || !arrow->ActiveInHierarchy()) return;
    // One full turn a second: a frame of 0.02 s turns the arrow by 7.2 degrees.
    arrow->GetTransform().Rotate(engine::Vec3::Up(), 360.0f * static_cast<float>(engine::Time::DeltaTime()));
}

void PurchaseSlot::UpdateCostText() {
    if (engine::Text* text = purchaseCostDisplay.Get()) text->text = std::to_string(CostLeft());
}
