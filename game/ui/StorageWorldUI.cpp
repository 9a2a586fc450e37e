/*
 * Writes a storage's contents into its label as one row per kind and a total against the capacity.
 * UpdateStorageInventory ties the rows to resource ids and then calls UpdateValues, which can
 * later be called alone because it reads the ids kept in the rows.
 */
#include "game/ui/StorageWorldUI.h"

#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/ResourcesDatabase.h"
#include "game/data/StorageData.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/play/Inventory.h"

void StorageWorldUI::OnWake() {
    BuildingWorldUI::OnWake();
    _storageUpgradeDatabase = DatabaseCenter::Get<StorageUpgradeDatabase>();
}

void StorageWorldUI::ForceDisable(bool state) {
    // Clearing the flag does not show the label by itself; it only lifts the pause reported by
    // ProximityPaused.
    _forceDisable = state;
    if (state) Disable();
}

void StorageWorldUI::UpdateStorageInventory(const StorageData& storageData, const std::vector<std::string>& resourcesId,
                                            const Inventory& storageInventory) {
    auto* database = DatabaseCenter::Get<ResourcesDatabase>();
    // Stops at the shorter list: with 5 ids and 3 rows the last 2 ids get no row, and with fewer
    // ids the spare rows keep the id they had.
    for (size_t i = 0; i < resourcesId.size() && i < resourcesUI.size(); ++i) {
        ResourcesDisplay& row = resourcesUI[i];
        row.id = resourcesId[i];
        const SOResources* resource = database ? database->GetResources(row.id) : nullptr;
        if (engine::Image* image = row.icon.Get(); image && resource) image->spriteId = resource->sprite;
    }
    UpdateValues(storageData.storageId, storageData.capacityLevel, storageInventory);
}

void StorageWorldUI::UpdateValues(int storageId, int storageLevel, const Inventory& storageInventory) {
    int capacity = _storageUpgradeDatabase ? _storageUpgradeDatabase->GetCapacity(storageId, storageLevel) : -1;
    engine::Slider* slider = capacitySlider.Get();
    // The maximum goes in before the value, so a slider that clamps does not cut the new sum to
    // its old range.
    if (slider) slider->SetMaxValue(static_cast<float>(capacity));
    // Wider than int because several int counts are added. Counts of 3, 0 and 7 with a capacity of
    // 20 give "10/20", and the second row is hidden.
    long long sum = 0;
    for (ResourcesDisplay& row : resourcesUI) {
        int count = storageInventory.Count(row.id);
        if (engine::SceneObject* ui = row.ui.Get()) ui->SetActive(count != 0);
        if (engine::Text* text = row.tmpValue.Get()) text->text = std::to_string(count);
        sum += count;
    }
    if (slider) slider->SetValue(static_cast<float>(sum));
    std::string fill = std::to_string(sum) + "/" + std::to_string(capacity);
    if (engine::Text* text = tmpCapacity.Get()) text->text = fill;
    if (engine::Text* text = tmpCapacity2.Get()) text->text = fill;
}
