#pragma once
#include <string>
#include <vector>

#include "engine/Object.h"
#include "game/ui/BuildingWorldUI.h"

namespace engine {
class Image;
class SceneObject;
class Slider;
class Text;
}  // namespace engine
class Inventory;
class StorageUpgradeDatabase;
struct StorageData;

// The label above a storage: how full it is and what it holds.
class StorageWorldUI : public BuildingWorldUI {
public:
    ENGINE_COMPONENT(StorageWorldUI)

    // One row of held goods.
    struct ResourcesDisplay {
        std::string id;  // resource-kind name
        engine::Ref<engine::SceneObject> ui;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> tmpValue;
    };

    engine::Ref<engine::Slider> capacitySlider;
    engine::Ref<engine::Text> tmpCapacity;
    engine::Ref<engine::Text> tmpCapacity2;
    std::vector<ResourcesDisplay> resourcesUI;

    // While set the label stays hidden whatever the player's distance (the storage popup is open).
    void ForceDisable(bool state);
    bool IsForceDisabled() const { return _forceDisable; }
    // Names the rows after the storage's goods, then shows the values.
    void UpdateStorageInventory(const StorageData& storageData, const std::vector<std::string>& resourcesId,
                                const Inventory& storageInventory);
    void UpdateValues(int storageId, int storageLevel, const Inventory& storageInventory);

protected:
    void OnWake() override;
    bool ProximityPaused() const override { return _forceDisable; }

private:
    bool _forceDisable = false;
    StorageUpgradeDatabase* _storageUpgradeDatabase = nullptr;
};
