#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "game/world/PurchaseSlot.h"

// Pays the player's coins into the purchase slots its trigger overlaps: the first step after
// purchaseInitialDelay seconds on a slot in Coin mode, then one every purchaseInterval seconds,
// each √price coins (truncated).
class Purchaser : public engine::Component {
public:
    ENGINE_COMPONENT(Purchaser)

    struct PurchaseSlotDelay {
        bool initial = true;
        engine::Ref<PurchaseSlot> slot;
        float delay = 0;  // seconds left before the next step
    };

    float purchaseInitialDelay = 0.4f;
    float purchaseInterval = 0.05f;

    const std::vector<PurchaseSlotDelay>& PurchaseSlots() const { return _purchaseSlots; }
    // The coins one step pays into a slot of that price.
    static int StepAmount(int purchaseCost);

protected:
    void OnWake() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    std::vector<PurchaseSlotDelay> _purchaseSlots;
};
