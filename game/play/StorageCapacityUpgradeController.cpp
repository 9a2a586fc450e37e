/*
 * Fills the capacity row from a storage id and level, and passes a successful purchase on.
 * Initialize must come first, as it stores the id UpdateLevel uses for its lookups. A purchase
 * only raises OnUpgradePressed with the next level; the row stays as it is until UpdateLevel is
 * called.
 */
#include "game/play/StorageCapacityUpgradeController.h"

#include "engine/Text.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/StorageData.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/play/UpgradeButton.h"

void StorageCapacityUpgradeController::OnWake() {
    if (UpgradeButton* button = upgradeButton.Get()) {
        button->SetText("Upgrade");
        button->OnUpgradeSuccess.Add(this, &StorageCapacityUpgradeController::OnUpgradeSuccess);
    }
}

void StorageCapacityUpgradeController::Initialize(const StorageData& storageData) {
    _storageId = storageData.storageId;
    // The record's text form is its type name, the same for every storage.
    if (UpgradeButton* button = upgradeButton.Get()) button->SetUpgradeName("capacity_StorageData");
    UpdateLevel(storageData.capacityLevel, false);
}

void StorageCapacityUpgradeController::UpdateLevel(int level, bool useRv) {
    _upgradeLevel = level;
    if (engine::Text* text = tmpLevel.Get()) text->text = "Lv " + std::to_string(level);
    auto* upgrades = DatabaseCenter::Get<StorageUpgradeDatabase>();
    _capacity = upgrades ? upgrades->GetCapacity(_storageId, level) : StorageUpgradeDatabase::PRICE_MAX;
    // The cost is looked up under the level being bought: at level 3 it is the entry for level 4.
    _price = upgrades ? upgrades->GetCapacityUpgradeCost(_storageId, level + 1) : StorageUpgradeDatabase::PRICE_MAX;
    if (UpgradeButton* button = upgradeButton.Get()) button->FetchPrice(_price, useRv);
    engine::Text* text = tmpCapacity.Get();
    if (!text) return;
    // PRICE_MAX means there is no next step to show. Otherwise a capacity of 50 followed by 80
    // reads "total: 50 (+30)".
    if (_price == StorageUpgradeDatabase::PRICE_MAX) {
        text->text = "total: " + std::to_string(_capacity);
        return;
    }
    const int next = upgrades ? upgrades->GetCapacity(_storageId, level + 1) : _capacity;
    text->text = "total: " + std::to_string(_capacity) + " (+" + std::to_string(next - _capacity) + ")";
}
