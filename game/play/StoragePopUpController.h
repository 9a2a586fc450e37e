#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ease.h"
#include "engine/Object.h"
#include "engine/Transient.h"
#include "game/data/StorageData.h"

namespace engine {
class SceneObject;
}
class FidgetStorage;
class StorageCapacityUpgradeController;
class StorageHelperUpgradeController;

// The one upgrade popup of the scene, opened by the storage the player stands in: a row per
// helper and the capacity row. Its rows' presses go to that storage.
class StoragePopUpController : public engine::Component {
public:
    ENGINE_COMPONENT(StoragePopUpController)
    StoragePopUpController() = default;

    float popUpDuration = 0.3f;
    engine::Ease popUpOpenEase = engine::Ease::OutBack;
    engine::Ease popUpCloseEase = engine::Ease::InBack;
    engine::Ref<engine::SceneObject> storagePopUp;
    std::vector<engine::Ref<StorageHelperUpgradeController>> helperUpgradeControllers;
    engine::Ref<StorageCapacityUpgradeController> capacity;

    void PopUp(FidgetStorage& storage, const StorageData& storageData);
    void PopUpClose();
    // The popup's close button: the storage decides.
    void ReqPopUpClose();
    void UpdateHelperUpgradeUI(const StorageData& storageData);
    void UpdateStorageUpgradeUI(const StorageData& storageData);

    FidgetStorage* CurrentStorage() const;
    bool IsOpen() const { return _open; }

protected:
    void OnWake() override;

private:
    void RefreshRows();
    void OnHelperUpgrade(int helperIndex, int newLevel);
    void OnCapacityUpgrade(int newLevel);

    engine::Transient<engine::Ref<FidgetStorage>> _fidgetStorage;
    engine::Transient<StorageData> _storageData;
    engine::Transient<bool> _open = false;
};
