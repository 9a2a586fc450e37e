#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Json.h"
#include "engine/Object.h"
#include "engine/Scheduler.h"
#include "engine/Transient.h"
#include "game/data/ISaveLoadData.h"
#include "game/data/StorageData.h"
#include "game/play/Inventory.h"
#include "game/world/ILandObject.h"
#include "game/world/IPlacedObject.h"

class IslandObject;
class NPCInput;
class PlayerController;
class PopItGroup;
class StorageDatabase;
class StoragePopUpController;
class StorageUpgradeDatabase;
class StorageWorldUI;

// A storage on a Storage tile with its three helpers, one per pop-it group it serves. Helpers
// unload into it (what does not fit is lost); the player walking in takes everything out, and
// after standing inside a second (or at once when it is empty) gets the upgrade popup for the
// capacity and the helpers. At start it is credited with what its helpers gathered while the app
// was closed, up to its free capacity. Its contents are saved with the game (pause, quit, autosave).
class FidgetStorage : public engine::Component, public ILandObject, public IPlacedObject, public ISaveLoadData {
public:
    ENGINE_COMPONENT(FidgetStorage)
    static constexpr const char* SAVE_PREFIX = "inventory_storage_";
    static constexpr const char* SnapshotName = "storages";
    static constexpr int HelperCount = StorageData::POPIT_GROUPS_COUNT;
    // Standing this long inside opens the popup.
    static constexpr float PopUpDelay = 1;
    static constexpr double HelperActivationDelay = 0.3;

    FidgetStorage() = default;

    engine::Event<> OnResourcesTaken;
    int storageId = 0;
    int resourceMaxDisplayCount = 10;  // flying transfers per kind when the player takes all
    engine::Ref<IslandObject> islandObject;
    std::array<engine::Ref<NPCInput>, HelperCount> npcs;
    engine::Ref<engine::SceneObject> npcStartingPoint;

    // Called once every tile exists: the saved contents and levels, the groups, offline earning.
    void Initialize() override;
    void OnLandActivated() override;
    TileType PlacedOn() const override { return TileType::Storage; }
    int PlacedObjectId() const override { return storageId; }

    bool IsFull() const { return StoredTotal() >= _capacity; }
    int64_t StoredTotal() const;
    int Capacity() const { return _capacity; }
    bool IsTargetPopItGroupUnlocked(int index) const;
    PopItGroup* Group(int index) const;
    void UpgradeHelper(int helperIndex, int newLevel);
    void UpgradeCapacity(int newLevel);
    void EnablePopUp();
    void DisablePopUp();
    bool IsPopUpActive() const { return _popUpActive; }

    const Inventory& StorageInventory() const { return _storageInventory; }
    const StorageData& Data() const { return _storageData; }
    const std::vector<std::string>& Resources() const { return _resources; }
    std::string SaveKey() const { return SAVE_PREFIX + std::to_string(storageId); }
    // What offline earning adds for this long away (whole minutes count), by resource, before it
    // is stored; capped by the free capacity.
    int64_t GetTotalOfflineEarningCount(int64_t bubbles, double secondsAway) const;

    // Its contents, loaded when it fetches its data.
    void LoadData() override {}
    void SaveData() override { SaveInventory(); }
    void DeleteData() override {}
    SnapshotPart SnapshotSection() const override { return {FidgetStorage::SnapshotName, true}; }
    engine::Json Snapshot() const override;

protected:
    void OnWake() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void FetchData();
    void LinkPopItGroups();
    void HandleOfflineEarning();
    void ActivateNPCs();
    void StoreLoad(PlayerController& helper);
    void TakeAll(PlayerController& player);
    void RefreshLabel();
    void OnLabelShown();
    void OnLabelHidden() { _worldUIActive = false; }
    void ReloadRecord();
    int FreeCapacity() const;
    void SaveInventory() const { _storageInventory.Save(SaveKey()); }

    engine::Transient<engine::Ref<StoragePopUpController>> _popUpController;
    engine::Transient<engine::Ref<StorageWorldUI>> _storageWorldUI;
    bool _worldUIActive = false;
    bool _popUpActive = false;
    bool _popUpWait = false;
    float _playerTriggerDuration = 0;
    int _capacity = 0;
    Inventory _storageInventory;
    StorageData _storageData;
    engine::Transient<StorageDatabase*> _storageDatabase = nullptr;
    engine::Transient<StorageUpgradeDatabase*> _storageUpgradeDatabase = nullptr;
    engine::Transient<std::array<PopItGroup*, HelperCount>> _popItGroups{};
    std::vector<std::string> _resources;
    engine::Transient<bool> _fetched = false;
    engine::Transient<bool> _woken = false;
    engine::Transient<engine::EventKey> _shownKey;
    engine::Transient<engine::EventKey> _hiddenKey;
    engine::Transient<engine::EventKey> _appearKey;
    engine::Transient<bool> _listeningToAppear = false;
    engine::Transient<engine::TimerId> _activationTimer;
};
