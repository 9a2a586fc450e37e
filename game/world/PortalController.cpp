/*
 * Carries the player through a portal: touching it opens a popup, Enter moves the player to the
 * island, and Return brings it back. The flags _asking and _portalEntered mark the two phases in
 * which the portal still needs the player. Its life runs down independently of them, so the owner
 * may want it gone mid-trip; _releaseWhenFree then delays recycling until both flags are clear.
 * Initialize must run for each spawn, because the object comes from a pool.
 */
#include "game/world/PortalController.h"

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Collider.h"
#include "engine/Console.h"
#include "engine/EventLog.h"
#include "engine/Preferences.h"
#include "engine/Scheduler.h"
#include "engine/SceneObject.h"
#include "game/play/GiantPopItIsland.h"
#include "game/play/PlayerController.h"
#include "game/tl/ObjectPool.h"
#include "game/ui/PopupSystem.h"
#include "game/world/GameEvents.h"
#include "game/world/PortalHandler.h"
#include "game/world/PortalPopup.h"

// Resets what a previous life left behind. _asking and _portalEntered are not reset: the object
// goes back to the pool only with both false.
void PortalController::Initialize(GiantPopItIsland* giantPopItIsland) {
    _lifeTimeLeft = lifeTime;
    _lifeEnded = false;
    _releaseWhenFree = false;
    _giantPopItIsland = engine::Ref<GiantPopItIsland>(giantPopItIsland);
    // Decided at spawn, while the key is written when the popup opens.
    _isTrial = !engine::Preferences::Current().HasKey(PortalInteractedOnceKey);
    if (engine::SceneObject* ring = lifeRing.Get()) ring->GetTransform().SetLocalScale(engine::Vec3::One());
}

void PortalController::OnFrame() {
    if (_lifeTimeLeft > 0) {
        _lifeTimeLeft = _lifeTimeLeft - static_cast<float>(engine::Time::DeltaTime());
        // _lifeEnded keeps the end from being raised twice, here and in OnPlayerDenied.
        if (_lifeTimeLeft <= 0 && !_lifeEnded) {
            _lifeEnded = true;
            // PortalGenerator reacts by hiding or recycling this very object, so the code after
            // the raise must cope with that.
            OnLifeTimeEnd->Raise();
        }
    }
    if (engine::SceneObject* ring = lifeRing.Get()) {
        // With a lifeTime of 30 and 7.5 seconds left the share is 0.25, applied to x and z while
        // the height stays 1. Overshoot below zero is clamped, and a lifeTime of 0 gives 0 instead
        // of a division by zero.
        const float share = lifeTime > 0 ? std::max(0.0f, _lifeTimeLeft.Get()) / lifeTime : 0.0f;
        ring->GetTransform().SetLocalScale({share, 1, share});
    }
}

void PortalController::OnTriggerEnter(engine::Collider& other) {
    if (_portalEntered || _asking) return;
    PlayerController* controller = other.GetComponentInParent<PlayerController>();
    if (!controller || !controller->IsPlayer() || controller->isInteracting) return;
    // Checked before the player is held, so a wrong popup id cannot leave it unable to move.
    auto* popup = dynamic_cast<PortalPopup*>(PopupSystem::Instance().Find(popupID));
    if (!popup) {
        engine::Console::Error("The portal's popup '" + popupID + "' is no portal popup", &Owner());
        return;
    }
    _playerController = engine::Ref<PlayerController>(controller);
    controller->isInteracting = true;
    controller->canMove = false;
    _playerObject = engine::Ref<engine::SceneObject>(controller->Owner());
    PopupSystem::Instance().Open(popupID);
    if (_isTrial) {
        popup->EnableTrial();
        // Stored at once: a kill now must not hand out a second trial.
        engine::Preferences& preferences = engine::Preferences::Current();
        preferences.SetInt(PortalInteractedOnceKey, 1);
        preferences.Save();
    }
    popup->LinkPortalController(*this);
    _popup = engine::Ref<PortalPopup>(popup);
    _asking = true;
    _closeKey = popup->onClose.Add(this, &PortalController::OnPopupClose);
    _deniedKey = popup->OnPlayerDenied->Add(this, &PortalController::OnPlayerDenied);
}

void PortalController::StopListeningToPopup() {
    // The popup may be gone by now; then there is nothing to unsubscribe from.
    if (PortalPopup* popup = _popup->Get()) {
        popup->onClose.Remove(_closeKey);
        popup->OnPlayerDenied->Remove(_deniedKey);
    }
}

void PortalController::OnPopupClose() {
    StopListeningToPopup();
    _asking = false;
    if (PlayerController* controller = _playerController->Get()) {
        controller->isInteracting = false;
        controller->canMove = true;
    }
    // Enter follows at once when the trip was taken; released only if it was not.
    if (_releaseWhenFree) {
        engine::Ref<PortalController> self(this);
        // The zero delay lets Enter set _portalEntered first. ReleaseIfFree then backs out and
        // Return does the release. The lambda holds a Ref because the portal may be gone when it
        // runs.
        engine::Scheduler::Current().After(0, [self] {
            if (PortalController* portal = self.Get()) portal->ReleaseIfFree();
        });
    }
}

// Ends the life early. The value -1 skips the countdown in OnFrame, and _lifeEnded is set before
// the raise so the end is reported once.
void PortalController::OnPlayerDenied() {
    _lifeTimeLeft = -1;
    _lifeEnded = true;
    OnLifeTimeEnd->Raise();
}

void PortalController::Enter() {
    GiantPopItIsland* island = _giantPopItIsland->Get();
    engine::SceneObject* player = _playerObject->Get();
    if (!island || !player || _portalEntered) {
        engine::Console::Error("A portal with no island to lead to was entered", &Owner());
        return;
    }
    _portalEntered = true;
    engine::Transform& t = player->GetTransform();
    _previousPosition = t.Position();
    // Without a starting point the player stays where it is and the handler gets a zero offset.
    const engine::Vec3 start = island->startingPoint ? island->startingPoint->GetTransform().Position() : t.Position();
    t.SetPosition(start);
    _portalHandler = engine::Ref<PortalHandler>(player->GetComponent<PortalHandler>());
    if (PortalHandler* handler = _portalHandler->Get()) handler->OnPortalEnter(start - _previousPosition.Get());
    // Subscribed before the stage starts, so a stage that finishes at once still brings the player
    // back.
    _islandKey = island->OnGiantPopItIslandDone->Add(this, &PortalController::Return);
    island->StartGiantPopItStage();
    Record("entered");
    OnPlayerEnter->Raise();
    GameEvents::PlayerEnter::BroadcastEvent(ObjectType::GiantPopIt);
}

// Clearing _portalEntered first makes a repeated call harmless and lets OnPlayerReturn handlers
// see a free portal.
void PortalController::Return() {
    if (!_portalEntered) return;
    _portalEntered = false;
    if (engine::SceneObject* player = _playerObject->Get()) {
        engine::Transform& t = player->GetTransform();
        const engine::Vec3 current = t.Position();
        t.SetPosition(_previousPosition);
        // The offset is measured from where the player is now, not by negating the one from Enter.
        // Entering from x 10 to 110 passes 100; after a walk to 113 the way back passes -103.
        if (PortalHandler* handler = _portalHandler->Get()) handler->OnPortalExit(_previousPosition.Get() - current);
    }
    if (GiantPopItIsland* island = _giantPopItIsland->Get()) island->OnGiantPopItIslandDone->Remove(_islandKey);
    Record("returned");
    OnPlayerReturn->Raise();
    GameEvents::PlayerExit::BroadcastEvent(ObjectType::GiantPopIt);
    // Recycles only if the life ended during the trip. Otherwise PortalGenerator has already
    // recycled the object in response to OnPlayerReturn, and _releaseWhenFree is false.
    ReleaseIfFree();
}

void PortalController::ReleaseIfFree() {
    if (!_releaseWhenFree || _portalEntered || _asking) return;
    // Cleared before recycling, so a second call cannot recycle the object again.
    _releaseWhenFree = false;
    Orvane::TL::ObjectPool::Recycle(Owner());
}

engine::Json PortalController::Snapshot() const {
    const GiantPopItIsland* island = _giantPopItIsland->Get();
    return {{"tile", _tileId.Get()},
            {"island", island ? engine::Json(island->islandIndex) : engine::Json()},
            {"trial", _isTrial.Get()},
            {"lifeTimeLeft", _lifeTimeLeft.Get()},
            {"asking", _asking.Get()},
            {"entered", _portalEntered.Get()}};
}

void PortalController::Record(const char* action) const {
    const GiantPopItIsland* island = _giantPopItIsland->Get();
    engine::EventLog::Emit("portal", {{"action", action},
                                      {"tile", _tileId.Get()},
                                      {"island", island ? engine::Json(island->islandIndex) : engine::Json()},
                                      {"trial", _isTrial.Get()}});
}

GiantPopItIsland* PortalController::Island() const { return _giantPopItIsland->Get(); }
