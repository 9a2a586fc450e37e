/*
 * Sells the goods a player carries when the player walks into the shop's trigger. OnWake fetches
 * the store's record, and OnTriggerEnter hands its three goods ids to Sell, which starts one
 * IESellGoods routine per kind. The routine takes units from the inventory in steps and pays for
 * each through PayCoins. _sales lists the routines still running, so walking out and in again does
 * not start a second sale of the same kind.
 */
#include "game/play/FidgetShop.h"

#include <cstdint>
#include <limits>

#include "engine/Collider.h"
#include "engine/Layers.h"
#include "engine/Scenes.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameData.h"
#include "game/data/ResourcesDatabase.h"
#include "game/play/PlayerController.h"
#include "game/ui/AudioController.h"
#include "game/ui/ShopWorldUI.h"
#include "game/ui/UIController.h"
#include "game/world/GameEvents.h"

namespace {

// Payments are worked out in 64 bits; a value beyond the int range becomes the nearest limit
// instead of wrapping.
int SaturateToInt(int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

void FidgetShop::OnWake() {
    if (auto* stores = DatabaseCenter::Get<StoreDatabase>()) _storeData = stores->GetStoreData(storeIndex);
    _uiController = engine::Scenes::Current().FindObjectOfType<UIController>();
    if (ShopWorldUI* label = worldUI.Get()) label->Initialize(_storeData);
}

bool FidgetShop::IsPlayerLayer(const engine::Collider& other) const {
    return other.Owner().Layer() == engine::Layers::Current().NameToLayer(PlayerLayerName);
}

void FidgetShop::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerLayer(other)) return;
    // The collider that entered may sit on a child of the player, so the search goes up through
    // its parents.
    PlayerController* player = other.GetComponentInParent<PlayerController>();
    if (!player) return;
    for (const std::string* goods : {&_storeData.goodsId1, &_storeData.goodsId2, &_storeData.goodsId3}) Sell(*player, *goods);
    GameEvents::PlayerEnter::BroadcastEvent(ObjectType::Shop);
}

void FidgetShop::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayerLayer(other)) return;
    // Running sales go on.
    GameEvents::PlayerExit::BroadcastEvent(ObjectType::Shop);
}

bool FidgetShop::IsSelling(const PlayerController& player, const std::string& resourceId) const {
    // The routine is checked as well, since a finished sale stays in the list until the next Sell
    // clears it out.
    for (const Sale& sale : _sales)
        if (sale.player.Get() == &player && sale.resourceId == resourceId && sale.routine.IsRunning()) return true;
    return false;
}

void FidgetShop::Sell(PlayerController& player, const std::string& resourceId) {
    std::erase_if(*_sales, [](const Sale& sale) { return !sale.routine.IsRunning() || !sale.player; });
    // A second sale of units the first one already counted would sell them twice.
    if (IsSelling(player, resourceId)) return;
    engine::RoutineHandle routine = StartRoutine(IESellGoods(engine::Ref<FidgetShop>(this), player, resourceId));
    // A sale of up to ten transfers never reaches a pause, so it may be over already; only one
    // still running needs an entry.
    if (routine.IsRunning()) _sales->push_back({&player, resourceId, routine});
}

void FidgetShop::PayCoins(engine::Vec3 position, int coins) {
    // The HUD may not have existed when OnWake looked for it, so a missing one is searched for
    // again.
    if (!_uiController) _uiController = engine::Scenes::Current().FindObjectOfType<UIController>();
    if (UIController* hud = _uiController->Get()) hud->AddCoin(position, coins);
    else GameData::Instance().AddCoin(coins);  // no HUD to fly to: the coins are not lost
}

// Static, with its arguments taken by value: they live in the coroutine's frame across the pauses,
// and the Refs show when the shop or the player has gone.
engine::Routine FidgetShop::IESellGoods(engine::Ref<FidgetShop> self, engine::Ref<PlayerController> player,
                                        std::string resourceId) {
    auto* resources = DatabaseCenter::Get<ResourcesDatabase>();
    const SOResources* kind = resources ? resources->GetResources(resourceId) : nullptr;
    // A kind without a definition is a data error (logged by the table): nothing is sold.
    if (!kind || !player) co_return;
    // Amounts are fixed now: units gained during the sale are not sold.
    const int64_t v = kind->coinValue;
    const int c = player->GetInventory().Count(resourceId);
    // At least 1, because it is used as a divisor below.
    const int maxTransfers = std::max(1, self->sellMaxCount);
    int n = c;
    int64_t coinsPerTransfer = v;
    int extra = 0;
    // Up to the cap, each transfer moves one unit. Above it the units are spread: 250 units with a
    // cap of 100 make 100 transfers of 2 units, and the first 50 take one more, which adds up to
    // 250.
    if (c > maxTransfers) {
        coinsPerTransfer = static_cast<int64_t>(c) * v / maxTransfers;
        extra = c % maxTransfers;
        n = maxTransfers;
    }
    // Units per transfer; a kind worth nothing still hands its units over.
    const int units = v != 0 ? static_cast<int>(coinsPerTransfer / v) : (c > maxTransfers ? c / maxTransfers : 1);
    // Once per kind, not per transfer, and silent when the player carries none.
    if (n > 0) AudioController::Instance().Play(SoundType::ShopSell);
    for (int i = 0; i < n; ++i) {
        // Looked up again on each pass, since either object may have been destroyed during the
        // pause. The sale then ends, and units not yet handed over stay unsold.
        PlayerController* seller = player.Get();
        FidgetShop* shop = self.Get();
        if (!seller || !shop) co_return;
        const bool withExtra = i < extra;
        seller->AddResource(resourceId, -(units + (withExtra ? 1 : 0)), engine::Vec3::Zero());
        shop->PayCoins(seller->GetTransform().Position(), SaturateToInt(coinsPerTransfer + (withExtra ? v : 0)));
        // The first pause comes after the eleventh transfer (i = 10), then after every ten. A full
        // 100 transfers pause nine times, 0.45 s in total.
        if (i != 0 && i % TransfersPerBatch == 0) co_await engine::WaitSeconds(BatchPause);
    }
}
