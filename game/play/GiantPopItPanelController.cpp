/*
 * Gathers the bubbles below this object, pays for each pop and reports when the last one is done.
 * Collect subscribes to the bubbles, Initialize resets them for a new stage, and OnPopItPopped
 * counts up to the total that Collect stored.
 */
#include "game/play/GiantPopItPanelController.h"

#include "engine/Collider.h"
#include "engine/Scenes.h"
#include "game/data/GameData.h"
#include "game/play/PlayerController.h"
#include "game/play/PopItController.h"
#include "game/ui/AudioController.h"
#include "game/ui/UIController.h"

void GiantPopItPanelController::OnWake() {
    _uiController = engine::Ref<UIController>(engine::Scenes::Current().FindObjectOfType<UIController>(true));
    Collect();
}

// Adds a handler to every bubble it finds without removing earlier ones, so it may run again only
// while the list is empty; otherwise each pop would count and pay twice.
void GiantPopItPanelController::Collect() {
    _popIts->clear();
    for (PopItController* popIt : Owner().GetComponentsInChildren<PopItController>()) {
        _popIts->push_back(popIt);
        popIt->OnPopItPopped.Add(this, &GiantPopItPanelController::OnPopItPopped);
    }
    _popItCount = static_cast<int>(_popIts->size());
    _poppedCount = 0;
}

// The list holds plain pointers, and bubbles may be destroyed before the panel, hence the IsAlive
// check.
void GiantPopItPanelController::OnDestroy() {
    for (PopItController* popIt : *_popIts)
        if (popIt && popIt->IsAlive()) popIt->OnPopItPopped.Remove(this, &GiantPopItPanelController::OnPopItPopped);
    _popIts->clear();
}

void GiantPopItPanelController::Initialize() {
    // Woken before its bubbles were active (its object shown with them): looked for again.
    if (_popIts->empty()) Collect();
    _poppedCount = 0;
    for (PopItController* popIt : *_popIts) {
        popIt->ResetPopIt(false);
        popIt->popped = false;
    }
}

void GiantPopItPanelController::OnTriggerEnter(engine::Collider& other) {
    if (PlayerController* character = other.GetComponentInParent<PlayerController>()) character->OnPopItEnter();
}

void GiantPopItPanelController::OnTriggerExit(engine::Collider& other) {
    if (PlayerController* character = other.GetComponentInParent<PlayerController>()) character->OnPopItExit();
}

void GiantPopItPanelController::OnPopItPopped(PlayerController* character, PopItController& popIt) {
    AudioController::Instance().Play(SoundType::PopIt);
    const engine::Vec3 position = popIt.GetTransform().Position();
    if (popIt.golden) {
        UIController* hud = _uiController->Get();
        // With 10 transfers a golden bubble pays ten single coins, through the HUD if there is one
        // and straight into GameData if not. It pays without a character too, unlike a plain
        // bubble.
        for (int i = 0; i < goldenCoinTransfers; ++i) {
            if (hud) hud->AddCoin(position, 1);
            else GameData::Instance().AddCoin(1);
        }
    } else if (character) {
        character->AddResource(popIt.ID(), 1, position);
    }
    // Counted whoever popped it. With 12 bubbles the twelfth pop makes the counts equal and raises
    // the event.
    _poppedCount = _poppedCount + 1;
    if (_poppedCount == _popItCount) OnAllPopItPopped->Raise();
}
