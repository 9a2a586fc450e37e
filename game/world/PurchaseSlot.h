#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "engine/Transient.h"

class UIController;

// The patch in front of a locked tile that sells it. In Land mode it shows owned/required lands
// and takes nothing; in Coin mode a Purchaser standing on it pays the price in steps.
class PurchaseSlot : public engine::Component {
public:
    ENGINE_COMPONENT(PurchaseSlot)
    enum class LockMode : int32_t { Land = 0, Coin = 1 };
    static constexpr const char* LayerName = "Purchase Slot";

    PurchaseSlot() = default;

    engine::Event<> OnPurchased;
    // The total paid so far.
    engine::Event<int> OnCoinPaidUpdated;
    engine::Event<LockMode> OnLockModeChanged;

    LockMode CurrentLockMode = LockMode::Land;
    engine::Ref<engine::SceneObject> landCountUIObject;
    engine::Ref<engine::Text> landCountText;
    engine::Ref<engine::SceneObject> purchaseUIObject;
    engine::Ref<engine::Text> purchaseCostDisplay;
    engine::Ref<engine::SceneObject> purchaseArrow;
    engine::Ref<engine::SceneObject> newFeedback;
    int purchaseCost = 0;

    int CostLeft() const { return purchaseCost - _paidCost; }
    int PaidCost() const { return _paidCost; }

    // The price and what was paid of it before; a paid amount outside 0..cost (bad saved data)
    // is clamped into it.
    void SetPurchaseCost(int cost, int paidCost);
    void SetLockMode(LockMode lockMode);
    void UpdateLandCountText(int current, int required);
    // Pays up to amount of the player's coins; true when that completed the purchase.
    bool PayCoin(int amount);
    void Purchase();
    // Reports the total paid so far, so the world records it.
    void PayCoinEnd();
    void DisableArrow();

protected:
    void OnWake() override;
    void OnFrame() override;

private:
    void UpdateCostText();

    engine::Transient<engine::Ref<UIController>> _uiController;
    int _paidCost = 0;
};

const char* LockModeName(PurchaseSlot::LockMode mode);
