#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transient.h"
#include "game/data/StoreDatabase.h"
#include "game/world/ILandObject.h"
#include "game/world/IPlacedObject.h"

class PlayerController;
class ShopWorldUI;
class UIController;

// A shop on a Store tile: it buys three kinds of goods. The player walking in sells everything it
// carries of them at once, in quick batches; coins fly to the HUD. Helpers never sell (only the
// physics layer "Player" counts).
class FidgetShop : public engine::Component, public ILandObject, public IPlacedObject {
public:
    ENGINE_COMPONENT(FidgetShop)
    static constexpr const char* PlayerLayerName = "Player";
    // After every transfer whose index is a non-zero multiple of this, the sale pauses.
    static constexpr int TransfersPerBatch = 10;
    static constexpr double BatchPause = 0.05;

    FidgetShop() = default;

    int storeIndex = 0;
    int sellMaxCount = 100;  // at most this many transfers per kind and sale
    engine::Ref<ShopWorldUI> worldUI;

    int Id() const { return storeIndex; }
    const StoreData& Goods() const { return _storeData; }
    // A sale of that kind to that character is under way.
    bool IsSelling(const PlayerController& player, const std::string& resourceId) const;

    // ILandObject: nothing to do when the land opens.
    void OnLandActivated() override {}
    // IPlacedObject
    TileType PlacedOn() const override { return TileType::Store; }
    int PlacedObjectId() const override { return storeIndex; }

protected:
    void OnWake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    struct Sale {
        engine::Ref<PlayerController> player;
        std::string resourceId;
        engine::RoutineHandle routine;
    };
    bool IsPlayerLayer(const engine::Collider& other) const;
    void Sell(PlayerController& player, const std::string& resourceId);
    static engine::Routine IESellGoods(engine::Ref<FidgetShop> self, engine::Ref<PlayerController> player,
                                       std::string resourceId);
    void PayCoins(engine::Vec3 position, int coins);

    StoreData _storeData;
    engine::Transient<engine::Ref<UIController>> _uiController;
    engine::Transient<std::vector<Sale>> _sales;
};
