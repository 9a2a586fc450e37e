/*
 * Opens, refreshes and closes the upgrade popup on behalf of one storage at a time. PopUp
 * remembers the storage and its data and fills the rows; a paid press in a row comes back through
 * OnHelperUpgrade or OnCapacityUpgrade and goes to that storage. The rows show the new level only
 * when one of the two Update methods is called with fresh data.
 */
#include "game/play/StoragePopUpController.h"

#include "engine/SceneObject.h"
#include "engine/Tweens.h"
#include "game/play/FidgetStorage.h"
#include "game/play/StorageCapacityUpgradeController.h"
#include "game/play/StorageHelperUpgradeController.h"


FidgetStorage* StoragePopUpController::CurrentStorage() const { return _fidgetStorage->Get(); }

void StoragePopUpController::OnWake() {
    if (engine::SceneObject* panel = storagePopUp.Get()) {
        // Starts at zero so that the first PopUp grows the panel from nothing.
        panel->GetTransform().SetLocalScale(engine::Vec3::Zero());
        // Closed, its buttons take no presses (a scaled-away panel would still be found by id).
        panel->SetActive(false);
    }
    // Subscribed once here and not in PopUp, where each opening would add another handler and one
    // press would upgrade several times.
    for (const auto& row : helperUpgradeControllers)
        if (StorageHelperUpgradeController* r = row.Get()) r->OnUpgradePressed.Add(this, &StoragePopUpController::OnHelperUpgrade);
    if (StorageCapacityUpgradeController* row = capacity.Get())
        row->OnUpgradePressed.Add(this, &StoragePopUpController::OnCapacityUpgrade);
}

void StoragePopUpController::OnHelperUpgrade(int helperIndex, int newLevel) {
    if (FidgetStorage* storage = _fidgetStorage->Get()) storage->UpgradeHelper(helperIndex, newLevel);
}

void StoragePopUpController::OnCapacityUpgrade(int newLevel) {
    if (FidgetStorage* storage = _fidgetStorage->Get()) storage->UpgradeCapacity(newLevel);
}

void StoragePopUpController::PopUp(FidgetStorage& storage, const StorageData& storageData) {
    _fidgetStorage = storage;
    _storageData = storageData;
    _open = true;
    if (engine::SceneObject* panel = storagePopUp.Get()) {
        panel->SetActive(true);
        engine::Transform& t = panel->GetTransform();
        // A close still shrinking the panel would compete with this tween for the same scale, so
        // it is stopped first.
        engine::Tweens::Kill(&t);
        engine::Tweens::Scale(t, 1.0f, popUpDuration).SetEase(popUpOpenEase);
    }
    // Row i shows group i, and i is also the helper index sent back on a press. With four rows and
    // three groups the fourth row is left as it was. Only popitGroupIds bounds the loop, so
    // popitGroupLevels must be at least as long.
    for (size_t i = 0; i < helperUpgradeControllers.size() && i < storageData.popitGroupIds.size(); ++i)
        if (StorageHelperUpgradeController* row = helperUpgradeControllers[i].Get())
            row->Initialize(storageData.storageId, static_cast<int>(i), storageData.popitGroupLevels[i],
                            storageData.popitGroupIds[i], storage.IsTargetPopItGroupUnlocked(static_cast<int>(i)));
    if (StorageCapacityUpgradeController* row = capacity.Get()) row->Initialize(storageData);
}

void StoragePopUpController::PopUpClose() {
    // Cleared before the panel check, so IsOpen is right even without a panel.
    _open = false;
    engine::SceneObject* panel = storagePopUp.Get();
    if (!panel) return;
    engine::Transform& t = panel->GetTransform();
    engine::Tweens::Kill(&t);
    engine::Ref<engine::SceneObject> ref(panel);
    engine::Ref<StoragePopUpController> self(this);
    // The panel or the popup may be gone when the tween ends, hence the references in place of raw
    // pointers. Testing _open keeps a popup that was reopened meanwhile from being hidden.
    engine::Tweens::Scale(t, 0.0f, popUpDuration).SetEase(popUpCloseEase).OnComplete([self, ref] {
        const StoragePopUpController* popup = self.Get();
        if (engine::SceneObject* p = ref.Get(); p && popup && !popup->_open) p->SetActive(false);
    });
}

// With no storage left to ask, the popup closes itself.
void StoragePopUpController::ReqPopUpClose() {
    if (FidgetStorage* storage = _fidgetStorage->Get()) storage->DisablePopUp();
    else PopUpClose();
}

void StoragePopUpController::RefreshRows() {
    // Passing true lets a row offer the video when coins fall short; Initialize passes false, so a
    // freshly opened popup shows the coin price instead.
    for (size_t i = 0; i < helperUpgradeControllers.size() && i < _storageData->popitGroupLevels.size(); ++i)
        if (StorageHelperUpgradeController* row = helperUpgradeControllers[i].Get())
            row->UpdateLevel(_storageData->popitGroupLevels[i], true);
    if (StorageCapacityUpgradeController* row = capacity.Get()) row->UpdateLevel(_storageData->capacityLevel, true);
}

void StoragePopUpController::UpdateHelperUpgradeUI(const StorageData& storageData) {
    _storageData = storageData;
    RefreshRows();
}

void StoragePopUpController::UpdateStorageUpgradeUI(const StorageData& storageData) {
    _storageData = storageData;
    RefreshRows();
}
