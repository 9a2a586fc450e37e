/*
 * Keeps the stock that helpers gather from up to HelperCount linked groups, and hands it to the
 * player. Initialize loads the inventory and the upgrade record, links the groups and credits what
 * was earned while away; OnLandActivated later brings out the helpers. From then on the trigger
 * drives it: a helper entering unloads into the stock, the player entering empties it, and staying
 * on or finding it empty opens the upgrade pop-up. Upgrades are written to the database first and
 * then read back, so the record held here follows the database.
 */
#include "game/play/FidgetStorage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Clock.h"
#include "engine/Collider.h"
#include "engine/Scenes.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameData.h"
#include "game/data/GameSaver.h"
#include "game/data/StorageDatabase.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/play/NPCInput.h"
#include "game/play/PlayerController.h"
#include "game/play/PopItGroup.h"
#include "game/play/StoragePopUpController.h"
#include "game/ui/AudioController.h"
#include "game/ui/StorageWorldUI.h"
#include "game/world/GameEvents.h"
#include "game/world/IslandObject.h"
#include "game/world/IslandTile.h"
#include "game/world/World.h"


void FidgetStorage::OnWake() {
    _woken = true;
    _popUpController = engine::Scenes::Current().FindObjectOfType<StoragePopUpController>(true);
    _storageWorldUI = GetComponentInChildren<StorageWorldUI>(true);
    if (StorageWorldUI* label = _storageWorldUI->Get()) {
        _shownKey = label->LabelShown.Add(this, &FidgetStorage::OnLabelShown);
        _hiddenKey = label->LabelHidden.Add(this, &FidgetStorage::OnLabelHidden);
    }
}

// Undoes what ties others to this storage: the saver's registration, the label's and the island's
// listeners, and the pending helper timer.
void FidgetStorage::OnDestroy() {
    GameSaver::Unregister(*this);
    if (StorageWorldUI* label = _storageWorldUI->Get()) {
        label->LabelShown.Remove(_shownKey);
        label->LabelHidden.Remove(_hiddenKey);
    }
    if (_listeningToAppear)
        if (IslandObject* appear = islandObject.Get()) appear->OnEndAnimation.Remove(_appearKey);
    _listeningToAppear = false;
    if (_activationTimer) engine::Scheduler::Current().Cancel(_activationTimer);
}

void FidgetStorage::OnLabelShown() {
    _worldUIActive = true;
    if (StorageWorldUI* label = _storageWorldUI->Get()) label->UpdateStorageInventory(_storageData, _resources, _storageInventory);
}

// Skipped while the label is not showing, since OnLabelShown fills it in full when it appears.
void FidgetStorage::RefreshLabel() {
    if (!_worldUIActive) return;
    if (StorageWorldUI* label = _storageWorldUI->Get())
        label->UpdateValues(storageId, _storageData.capacityLevel, _storageInventory);
}

// The order matters: the record names the groups to link, and the offline earnings need those
// groups, the loaded inventory and the capacity.
void FidgetStorage::Initialize() {
    FetchData();
    LinkPopItGroups();
    HandleOfflineEarning();
    GameSaver::Register(*this, GameSaver::Order::Storages);
}

void FidgetStorage::FetchData() {
    _storageDatabase = DatabaseCenter::Get<StorageDatabase>();
    _storageUpgradeDatabase = DatabaseCenter::Get<StorageUpgradeDatabase>();
    _storageInventory = Inventory::Load(SaveKey());
    ReloadRecord();
    _fetched = true;
}

// Needed after every change of a level, because the capacity is derived from the record. Without
// the databases the storage runs on a new record and PRICE_MAX as its capacity.
void FidgetStorage::ReloadRecord() {
    _storageData = _storageDatabase ? _storageDatabase->GetStorageData(storageId) : StorageData::New(storageId);
    _capacity = _storageUpgradeDatabase ? _storageUpgradeDatabase->GetCapacity(storageId, _storageData.capacityLevel)
                                        : StorageUpgradeDatabase::PRICE_MAX;
}

// Slot i of the groups belongs to helper i, and stays null when the world has no such group or it
// is not a PopItGroup. The resource ids are gathered without duplicates in the order first met;
// that order later decides which kind gets the rounding rest and which is stored first when room
// is short.
void FidgetStorage::LinkPopItGroups() {
    World* world = GetComponentInParent<World>(true);
    _resources.clear();
    for (int i = 0; i < HelperCount; ++i) {
        IPopItGroup* group = world ? world->GetPopItGroup(_storageData.popitGroupIds[static_cast<size_t>(i)]) : nullptr;
        _popItGroups[static_cast<size_t>(i)] = dynamic_cast<PopItGroup*>(group);
        if (!_popItGroups[static_cast<size_t>(i)]) continue;
        for (const std::string& id : _popItGroups[static_cast<size_t>(i)]->GetResourceIdsIncluded())
            if (std::find(_resources.begin(), _resources.end(), id) == _resources.end()) _resources.push_back(id);
    }
}

int64_t FidgetStorage::StoredTotal() const {
    int64_t total = 0;
    for (const auto& [id, count] : _storageInventory.Resources()) total += count;
    return total;
}

// A stock above the capacity leaves 0 rather than a negative room: capacity 100 with 120 stored
// gives 0.
int FidgetStorage::FreeCapacity() const {
    return static_cast<int>(std::clamp<int64_t>(_capacity - StoredTotal(), 0, std::numeric_limits<int>::max()));
}

// Each whole minute earns half the bubbles, both rounded down, up to the free room: 150 seconds
// with 7 bubbles give 2 * 3 = 6. A single bubble earns nothing, as 1 / 2 is 0.
int64_t FidgetStorage::GetTotalOfflineEarningCount(int64_t bubbles, double secondsAway) const {
    // A clock set back counts as no time away.
    if (!(secondsAway > 0) || bubbles <= 0) return 0;
    const double minutes = std::floor(secondsAway / 60);
    // Converting a double beyond the int64_t range is undefined, so huge times are capped before
    // the cast, and the product below is capped on overflow.
    const int64_t wholeMinutes = minutes >= 9.2e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(minutes);
    int64_t earned;
    if (__builtin_mul_overflow(wholeMinutes, bubbles / 2, &earned)) earned = std::numeric_limits<int64_t>::max();
    return std::clamp<int64_t>(earned, 0, FreeCapacity());
}

// Only an unlocked tile earns, and only from groups whose helper has a level above 0. The total is
// split in proportion to the bubbles of each kind: 10 earned over 3 and 4 bubbles give 30 / 7 = 4
// and 40 / 7 = 5, which leaves a rest of 1.
void FidgetStorage::HandleOfflineEarning() {
    const IslandTile* tile = GetComponentInParent<IslandTile>(true);
    if (!tile || !tile->IsUnlocked()) return;
    ResourceAmounts bubbles;
    int64_t total = 0;
    for (int i = 0; i < HelperCount; ++i) {
        const PopItGroup* group = _popItGroups[static_cast<size_t>(i)];
        if (_storageData.popitGroupLevels[static_cast<size_t>(i)] == 0 || !group) continue;
        for (const auto& [id, n] : group->GetAvailableResourcesCount()) {
            bubbles[id] += n;
            total += n;
        }
    }
    if (bubbles.Empty()) return;
    // Already limited to the free room for all kinds together, so the shares and the rest can be
    // added below without another check.
    const int64_t earned = GetTotalOfflineEarningCount(total, GameData::Instance().TimePassedSinceLastLogin());
    int64_t rest = earned;
    for (const auto& [id, n] : bubbles) {
        const int64_t share = total > 0 ? earned * n / total : 0;
        _storageInventory.Add(id, static_cast<int>(share));
        rest -= share;
    }
    // What the shares round away goes to the storage's first kind that was earned.
    for (const std::string& id : _resources)
        if (bubbles.Contains(id)) {
            _storageInventory.Add(id, static_cast<int>(rest));
            break;
        }
}

// Hides the helpers, then brings them out HelperActivationDelay after the island has finished
// appearing. The callbacks hold a Ref instead of this, because the storage may be destroyed while
// they wait.
void FidgetStorage::OnLandActivated() {
    for (const auto& npc : npcs)
        if (NPCInput* helper = npc.Get()) helper->Owner().SetActive(false);
    engine::Ref<FidgetStorage> self(this);
    auto activateLater = [self] {
        FidgetStorage* storage = self.Get();
        if (!storage) return;
        storage->_activationTimer = engine::Scheduler::Current().After(HelperActivationDelay, [self] {
            if (FidgetStorage* s = self.Get()) {
                // The timer has fired, so OnDestroy must find nothing left to cancel.
                s->_activationTimer = engine::TimerId{};
                s->ActivateNPCs();
            }
        });
    };
    IslandObject* appear = islandObject.Get();
    // Without an appear animation nothing will announce its end.
    if (!appear || !appear->appearAnimation) {
        activateLater();
        return;
    }
    // A second call during the animation must not add a second listener, which would overwrite the
    // key needed to remove the first.
    if (_listeningToAppear) return;
    _listeningToAppear = true;
    _appearKey = appear->OnEndAnimation.Add([self, activateLater] {
        FidgetStorage* storage = self.Get();
        if (!storage) return;
        if (IslandObject* a = storage->islandObject.Get()) a->OnEndAnimation.Remove(storage->_appearKey);
        storage->_listeningToAppear = false;
        activateLater();
    });
}

// Every helper present is moved to the starting point, but one at level 0 is not activated.
void FidgetStorage::ActivateNPCs() {
    const engine::SceneObject* start = npcStartingPoint.Get();
    for (int i = 0; i < HelperCount; ++i) {
        NPCInput* helper = npcs[static_cast<size_t>(i)].Get();
        if (!helper) continue;
        if (start) helper->GetTransform().SetPosition(start->GetTransform().Position());
        const int level = _storageData.popitGroupLevels[static_cast<size_t>(i)];
        if (level > 0) helper->Activate(*this, _popItGroups[static_cast<size_t>(i)], level);
    }
}

bool FidgetStorage::IsTargetPopItGroupUnlocked(int index) const {
    const PopItGroup* group = Group(index);
    return group && group->IsActivated();
}

// An index out of range gives null, just like a slot without a group, so callers need only one
// check.
PopItGroup* FidgetStorage::Group(int index) const {
    return index >= 0 && index < HelperCount ? _popItGroups[static_cast<size_t>(index)] : nullptr;
}

void FidgetStorage::OnTriggerEnter(engine::Collider& other) {
    PlayerController* character = other.GetComponentInParent<PlayerController>();
    if (!character) return;
    if (!character->IsPlayer()) {
        StoreLoad(*character);
        return;
    }
    // The stay is timed anew from each entry, so earlier visits do not bring the pop-up forward.
    _playerTriggerDuration = 0;
    TakeAll(*character);
    GameEvents::PlayerEnter::BroadcastEvent(ObjectType::Storage);
}

// The room is worked out again for each kind, so earlier kinds take it first: with room for 5, a
// load of 3 and 4 stores 3 and 2. The helper always leaves without any of this storage's kinds.
void FidgetStorage::StoreLoad(PlayerController& helper) {
    for (const std::string& id : _resources) {
        const int carried = helper.GetInventory().Count(id);
        const int stored = std::clamp(carried, 0, FreeCapacity());
        if (stored > 0) _storageInventory.Add(id, stored);
        // What did not fit is lost.
        if (carried != 0) helper.AddResource(id, -carried, engine::Vec3::Zero());
    }
    RefreshLabel();
}

// Only the kinds of the linked groups are looked at. With none of them in stock the pop-up opens
// at once instead of after the delay.
void FidgetStorage::TakeAll(PlayerController& player) {
    bool empty = true;
    for (const std::string& id : _resources)
        if (_storageInventory.Count(id) > 0) empty = false;
    if (empty) {
        EnablePopUp();
        return;
    }
    // At least 1, as it is divided by below.
    const int display = std::max(1, resourceMaxDisplayCount);
    for (const std::string& id : _resources) {
        const int c = _storageInventory.Count(id);
        if (c <= 0) continue;
        auto transfer = [&](int units) {
            player.AddResource(id, units, player.GetTransform().Position());
            _storageInventory.Add(id, -units);
        };
        // Large amounts go over in exactly display transfers that differ by at most one unit: 23
        // in 10 transfers gives a = 2 and b = 3, so three of 3 and seven of 2. Smaller amounts go
        // over one by one.
        if (c > display) {
            const int a = c / display;
            const int b = c - display * a;
            for (int i = 0; i < display; ++i) transfer(i < b ? a + 1 : a);
        } else {
            for (int i = 0; i < c; ++i) transfer(1);
        }
    }
    RefreshLabel();
    OnResourcesTaken.Raise();
}

// Opens the pop-up for a player who stays for PopUpDelay. EnablePopUp clears _popUpWait and only
// the player's exit sets it again, so a pop-up closed while the player is still inside does not
// reopen by itself.
void FidgetStorage::OnTriggerStay(engine::Collider& other) {
    if (!_popUpWait) return;
    const PlayerController* character = other.GetComponentInParent<PlayerController>();
    if (!character || !character->IsPlayer()) return;
    _playerTriggerDuration += static_cast<float>(engine::Time::DeltaTime());
    if (_playerTriggerDuration >= PopUpDelay) EnablePopUp();
}

void FidgetStorage::OnTriggerExit(engine::Collider& other) {
    const PlayerController* character = other.GetComponentInParent<PlayerController>();
    if (!character || !character->IsPlayer()) return;
    DisablePopUp();
    _popUpWait = true;
    GameEvents::PlayerExit::BroadcastEvent(ObjectType::Storage);
}

void FidgetStorage::EnablePopUp() {
    if (_popUpActive) return;
    _popUpActive = true;
    _popUpWait = false;
    // OnWake may have found no controller, so the search is repeated when it is needed.
    if (!_popUpController) _popUpController = engine::Scenes::Current().FindObjectOfType<StoragePopUpController>(true);
    if (StoragePopUpController* popup = _popUpController->Get()) popup->PopUp(*this, _storageData);
    // The label is held back while the pop-up is open; DisablePopUp lets it return.
    if (StorageWorldUI* label = _storageWorldUI->Get()) label->ForceDisable(true);
}

void FidgetStorage::DisablePopUp() {
    if (!_popUpActive) return;
    _popUpActive = false;
    if (StoragePopUpController* popup = _popUpController->Get()) popup->PopUpClose();
    if (StorageWorldUI* label = _storageWorldUI->Get()) label->ForceDisable(false);
}

// Level 1 is the helper's first, so it has to be activated with its group; higher levels only
// change a helper already at work. The database is updated before ReloadRecord, otherwise the
// pop-up would show the old level.
void FidgetStorage::UpgradeHelper(int helperIndex, int newLevel) {
    if (helperIndex < 0 || helperIndex >= HelperCount) return;
    AudioController::Instance().Play(SoundType::StorageUpgrade);
    if (_storageDatabase) _storageDatabase->UpdateHelperLevel(storageId, helperIndex, newLevel);
    if (NPCInput* helper = npcs[static_cast<size_t>(helperIndex)].Get()) {
        if (newLevel == 1) helper->Activate(*this, _popItGroups[static_cast<size_t>(helperIndex)], 1);
        else helper->SetLevel(newLevel);
    }
    ReloadRecord();
    if (StoragePopUpController* popup = _popUpController->Get()) popup->UpdateHelperUpgradeUI(_storageData);
}

void FidgetStorage::UpgradeCapacity(int newLevel) {
    AudioController::Instance().Play(SoundType::StorageUpgrade);
    if (_storageDatabase) _storageDatabase->UpdateCapacityLevel(storageId, newLevel);
    // Brings in the new capacity too, so the next FreeCapacity call already counts the added room.
    ReloadRecord();
    if (StoragePopUpController* popup = _popUpController->Get()) popup->UpdateStorageUpgradeUI(_storageData);
    RefreshLabel();
}

// Gives the storage's current state as JSON. A helper that does not exist is still listed, with
// the state "missing", so the array keeps HelperCount entries; without a tile the storage counts
// as locked.
engine::Json FidgetStorage::Snapshot() const {
    engine::Json helpers = engine::Json::array();
    for (int i = 0; i < HelperCount; ++i) {
        const NPCInput* helper = npcs[static_cast<size_t>(i)].Get();
        helpers.push_back({{"index", i},
                           {"group", _storageData.popitGroupIds[static_cast<size_t>(i)]},
                           {"level", _storageData.popitGroupLevels[static_cast<size_t>(i)]},
                           {"state", helper ? helper->StateName() : "missing"}});
    }
    const IslandTile* tile = GetComponentInParent<IslandTile>(true);
    return {{"id", storageId},
            {"tile", tile ? engine::Json(tile->id) : engine::Json(nullptr)},
            {"unlocked", tile && tile->IsUnlocked()},
            {"capacityLevel", _storageData.capacityLevel},
            {"capacity", _capacity},
            {"stored", StoredTotal()},
            {"contents", _storageInventory.Resources().ToJson()},
            {"helpers", std::move(helpers)}};
}
