/*
 * Keeps a list of the slots the trigger overlaps, each with its own countdown. Entering adds an
 * entry, leaving reports the payment and removes it, and OnFrame pays a step whenever a countdown
 * runs out. Leaving and coming back starts the initial delay again.
 */
#include "game/world/Purchaser.h"

#include <cmath>

#include "engine/Clock.h"
#include "engine/Collider.h"
#include "engine/Layers.h"
#include "engine/MathUtil.h"

namespace {

bool IsSlotLayer(const engine::SceneObject& object) {
    return object.Layer() == engine::Layers::Current().NameToLayer(PurchaseSlot::LayerName);
}

}  // namespace

int Purchaser::StepAmount(int purchaseCost) {
    if (purchaseCost <= 0) return 0;
    // Taken from the full price, not from what is left, so steps stay equal. A price of 200 gives
    // 14 coins: 14 steps pay 196 and the 15th the last 4.
    return engine::SaturateToInt(std::sqrt(static_cast<float>(purchaseCost)));
}

// Coins taken while standing on a slot are recorded by the world before every save (World), so
// the totals and the world's record agree even when the app dies on the slot.
void Purchaser::OnWake() { _purchaseSlots.clear(); }

void Purchaser::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& object = other.Owner();
    if (!IsSlotLayer(object)) return;
    PurchaseSlot* slot = object.GetComponent<PurchaseSlot>();
    if (!slot) return;
    _purchaseSlots.push_back({true, slot, purchaseInitialDelay});
}

void Purchaser::OnTriggerExit(engine::Collider& other) {
    engine::SceneObject& object = other.Owner();
    if (!IsSlotLayer(object)) return;
    PurchaseSlot* slot = object.GetComponent<PurchaseSlot>();
    if (!slot) return;
    slot->DisableArrow();
    for (size_t i = 0; i < _purchaseSlots.size(); ++i)
        if (_purchaseSlots[i].slot.Get() == slot) {
            slot->PayCoinEnd();
            _purchaseSlots.erase(_purchaseSlots.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void Purchaser::OnFrame() {
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    // The index moves on just for entries that stay; an erase shifts the next entry into the same
    // place.
    for (size_t i = 0; i < _purchaseSlots.size();) {
        PurchaseSlotDelay& entry = _purchaseSlots[i];
        PurchaseSlot* slot = entry.slot.Get();
        if (!slot) {
            _purchaseSlots.erase(_purchaseSlots.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // In Land mode the delay does not run.
        if (slot->CurrentLockMode != PurchaseSlot::LockMode::Coin) {
            ++i;
            continue;
        }
        entry.delay -= dt;
        if (entry.delay > 0) {
            ++i;
            continue;
        }
        entry.initial = false;
        if (!slot->Owner().ActiveInHierarchy()) {
            _purchaseSlots.erase(_purchaseSlots.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A price of 0 gives a step of 0, which PayCoin still completes since nothing is left to
        // pay.
        if (slot->PayCoin(StepAmount(slot->purchaseCost))) {
            // No longer a slot for any trigger.
            slot->Owner().SetLayer(engine::Layers::Current().NameToLayer("Default"));
            // Reported here because OnTriggerExit ignores the slot once its layer has changed.
            slot->PayCoinEnd();
            _purchaseSlots.erase(_purchaseSlots.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Adding keeps the overshoot: a delay of -0.01 becomes 0.04, so the pace holds over uneven
        // frames. A slot gets at most one step a frame.
        entry.delay += purchaseInterval;
        ++i;
    }
}
