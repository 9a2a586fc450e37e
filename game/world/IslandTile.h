#pragma once
#include <cstdint>

#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transient.h"
#include "game/data/TileData.h"
#include "game/data/Vector2Int.h"
#include "game/data/WorldData.h"
#include "game/world/PurchaseSlot.h"

// One square land cell: its land object, its purchase slot and its visibility.
class IslandTile : public engine::Component {
public:
    ENGINE_COMPONENT(IslandTile)
    enum class State : int32_t { Unknown = 0, Invisible = 1, Locked = 2, Unlocked = 3 };

    IslandTile() = default;

    engine::Event<> OnUnlocked;
    engine::Event<State> OnStateChanged;

    Vector2Int Coords;
    int keyId = -1;
    TileType type = TileType::NonType;
    int id = 0;
    int openLandCount = 0;
    int roadId = 0;
    engine::Ref<PurchaseSlot> purchaseSlot;
    engine::Ref<engine::SceneObject> purchaseSlotObj;
    // Its direct children are the land pieces.
    engine::Ref<engine::SceneObject> landObj;
    // The appear animation of the land; its end calls OnScaleEnd.
    engine::Ref<engine::ClipPlayer> appearAnimation;

    bool IsUnlocked() const { return _state == State::Unlocked; }
    State GetState() const { return _state; }
    engine::Transform* LandTransform() const;
    PurchaseSlot::LockMode GetLockMode() const;
    // The slot's events, through the tile.
    engine::Event<int>& OnCoinPaid() { return purchaseSlot->OnCoinPaidUpdated; }
    engine::Event<PurchaseSlot::LockMode>& OnLockModeChanged() { return purchaseSlot->OnLockModeChanged; }

    void FetchData(const TileData& tileData, const TileState& tileState, int keyTileId);
    void ChangeState(State newState);
    void SetUnlocked();
    void SetLockModeLandCount();
    void SetLockModeCoin();
    void CheckOpenLandCount(int currentCount);
    void ActivateLandObjects();
    void OnScaleEnd();
    // Hides the land pieces whose world position lies strictly inside the square (x, z).
    void DisablePopItLand(float minX, float maxX, float minY, float maxY);
    bool IsNPCPassable() const;
    bool IsBridgeTile() const { return roadId == 601 || roadId == 602; }

protected:
    void OnWake() override;
    void OnDestroy() override;

private:
    void OnSlotPurchased();
    void StopListeningToLands();

    engine::Transient<State> _state = State::Unknown;
    engine::Transient<engine::EventKey> _landKey;
    engine::Transient<bool> _listeningToLands = false;
    engine::Transient<engine::EventKey> _appearKey;
    engine::Transient<bool> _listeningToAppear = false;
};

const char* TileStateName(IslandTile::State state);
