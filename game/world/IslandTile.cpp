/*
 * Runs the life of one land tile, from loaded data to opened land. FetchData copies the row and
 * either unlocks the tile at once or prepares its purchase slot; ChangeState then shows the land
 * or the slot and picks the slot's lock mode. While too few lands are open the tile listens to
 * GameData's land count, and it stops once the count suffices, the tile unlocks or it is
 * destroyed. A purchase leads through ChangeState to SetUnlocked, which wakes the objects on the
 * land.
 */
#include "game/world/IslandTile.h"

#include "game/data/GameData.h"
#include "game/world/GameEvents.h"
#include "game/world/ILandObject.h"
#include "game/world/World.h"

namespace {

void SetObjectActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

const char* TileStateName(IslandTile::State state) {
    switch (state) {
        case IslandTile::State::Unknown:
            return "Unknown";
        case IslandTile::State::Invisible:
            return "Invisible";
        case IslandTile::State::Locked:
            return "Locked";
        case IslandTile::State::Unlocked:
            return "Unlocked";
    }
    return "Unknown";
}


engine::Transform* IslandTile::LandTransform() const {
    engine::SceneObject* land = landObj.Get();
    return land ? &land->GetTransform() : nullptr;
}

// A tile without a slot reports Land.
PurchaseSlot::LockMode IslandTile::GetLockMode() const {
    const PurchaseSlot* slot = purchaseSlot.Get();
    return slot ? slot->CurrentLockMode : PurchaseSlot::LockMode::Land;
}

void IslandTile::OnWake() {
    // A tile that was never shown has no slot.
    SetObjectActive(purchaseSlotObj, false);
    if (engine::ClipPlayer* appear = appearAnimation.Get()) {
        _appearKey = appear->Ended.Add(this, &IslandTile::OnScaleEnd);
        _listeningToAppear = true;
    }
}

void IslandTile::OnDestroy() {
    StopListeningToLands();
    if (_listeningToAppear)
        if (engine::ClipPlayer* appear = appearAnimation.Get()) appear->Ended.Remove(_appearKey);
    _listeningToAppear = false;
}

void IslandTile::FetchData(const TileData& tileData, const TileState& tileState, int keyTileId) {
    Coords = tileData.coords;
    keyId = keyTileId;
    type = tileData.tileType;
    id = tileData.id;
    openLandCount = tileData.openLandCount;
    roadId = tileData.roadId;
    // A tile saved as unlocked returns before the slot is given a cost or a purchase listener.
    if (tileState.isUnlocked) {
        ChangeState(State::Unlocked);
        return;
    }
    if (PurchaseSlot* slot = purchaseSlot.Get()) {
        slot->SetPurchaseCost(tileData.openCoinCount, tileState.coinPaid);
        slot->OnPurchased.Add(this, &IslandTile::OnSlotPurchased);
    }
}

void IslandTile::OnSlotPurchased() {
    // The state changes first, so handlers of LandUnlocked already find the tile unlocked.
    ChangeState(State::Unlocked);
    GameEvents::LandUnlocked::BroadcastEvent(this);
}

void IslandTile::ChangeState(State newState) {
    // Asking for the current state does nothing, so the land objects are not activated again. The
    // new state is stored before any callback runs, so IsUnlocked is already right inside them.
    if (newState == _state) return;
    _state = newState;
    switch (newState) {
        case State::Invisible:
        case State::Locked:
            SetObjectActive(landObj, false);
            SetObjectActive(purchaseSlotObj, newState == State::Locked);
            // With openLandCount 5, a count of 4 gives the Land lock and a count of 5 gives Coin.
            if (GameData::Instance().LandCount() < openLandCount)
                SetLockModeLandCount();
            else
                SetLockModeCoin();
            break;
        case State::Unlocked:
            SetObjectActive(landObj, true);
            SetUnlocked();
            break;
        default:
            // Unknown is stored, but no object changes and OnStateChanged stays silent.
            return;
    }
    // On unlocking, OnUnlocked has already been raised inside SetUnlocked, so its handlers run
    // before these.
    OnStateChanged.Raise(newState);
}

// Called directly, this opens the land without changing _state; go through ChangeState to keep
// IsUnlocked in step. The land is shown before its objects are told, so they start on an active
// parent.
void IslandTile::SetUnlocked() {
    SetObjectActive(landObj, true);
    SetObjectActive(purchaseSlotObj, false);
    StopListeningToLands();
    ActivateLandObjects();
    OnUnlocked.Raise();
}

void IslandTile::SetLockModeLandCount() {
    PurchaseSlot* slot = purchaseSlot.Get();
    if (!slot) return;
    slot->SetLockMode(PurchaseSlot::LockMode::Land);
    slot->UpdateLandCountText(GameData::Instance().LandCount(), openLandCount);
    // Once: a tile shown twice (Invisible, then Locked) must not switch to Coin twice.
    if (!_listeningToLands) {
        _landKey = GameData::Instance().OnLandChanged.Add(this, &IslandTile::CheckOpenLandCount);
        _listeningToLands = true;
    }
}

void IslandTile::SetLockModeCoin() {
    if (PurchaseSlot* slot = purchaseSlot.Get()) slot->SetLockMode(PurchaseSlot::LockMode::Coin);
}

// Continues the example of 5 needed lands: a count of 4 only refreshes the text, 5 ends the
// listening and switches to Coin. A later drop in the count no longer reaches the tile.
void IslandTile::CheckOpenLandCount(int currentCount) {
    if (currentCount < openLandCount) {
        if (PurchaseSlot* slot = purchaseSlot.Get()) slot->UpdateLandCountText(currentCount, openLandCount);
        return;
    }
    StopListeningToLands();
    SetLockModeCoin();
}

void IslandTile::StopListeningToLands() {
    if (!_listeningToLands) return;
    // Existing may give null when the game data is gone; then there is nothing to unsubscribe
    // from, and the flag is cleared all the same.
    if (GameData* data = GameData::Existing()) data->OnLandChanged.Remove(_landKey);
    _listeningToLands = false;
}

void IslandTile::ActivateLandObjects() {
    for (ILandObject* landObject : Owner().GetComponentsInChildren<ILandObject>(true)) landObject->OnLandActivated();
}

// The search for the world includes inactive parents.
void IslandTile::OnScaleEnd() {
    if (World* world = GetComponentInParent<World>(true)) world->CheckDisablingLands(*this);
}

void IslandTile::DisablePopItLand(float minX, float maxX, float minY, float maxY) {
    if (!IsUnlocked()) return;
    engine::SceneObject* land = landObj.Get();
    if (!land) return;
    for (engine::Transform* piece : land->GetTransform().Children()) {
        engine::Vec3 p = piece->Position();
        // minY and maxY bound the world z. The limits are exclusive: between 0 and 4, a piece at
        // 3.9 is hidden and one at exactly 4 stays.
        if (minX < p.x && p.x < maxX && minY < p.z && p.z < maxY) piece->Owner().SetActive(false);
    }
}

// Tile types not listed here, including ones added later, block NPCs even when unlocked.
bool IslandTile::IsNPCPassable() const {
    if (!IsUnlocked()) return false;
    switch (type) {
        case TileType::NonType:
        case TileType::MinigameUpgrade:
        case TileType::Teleport:
        case TileType::Airport:
            return true;
        default:
            return false;
    }
}
