/*
 * Fills one helper row and passes a paid press on to its listener. Initialize chooses the locked
 * or unlocked face and, for an unlocked row, hands over to UpdateLevel, which looks up the next
 * price and both speeds and has the button show that price. Once the button reports the step as
 * paid, OnUpgradePressed is raised with the current level plus one. The row does not raise its own
 * level then: it changes when UpdateLevel is called again.
 */
#include "game/play/StorageHelperUpgradeController.h"

#include "engine/Image.h"
#include "engine/MathUtil.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/HelperDatabase.h"
#include "game/data/PopItGroupDatabase.h"
#include "game/data/StorageUpgradeDatabase.h"
#include "game/play/UpgradeButton.h"

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace


void StorageHelperUpgradeController::OnWake() {
    if (UpgradeButton* button = upgradeButton.Get())
        button->OnUpgradeSuccess.Add(this, &StorageHelperUpgradeController::OnUpgradeSuccess);
}

void StorageHelperUpgradeController::Initialize(int storageId, int helperIndex, int level, int popItGroupId,
                                                bool isTargetUnlocked) {
    // Storage 2, helper 0 at level 3 gives "helper2_0_lv3"; the index stays zero-based here, while
    // the label shown to the player adds 1.
    if (UpgradeButton* button = upgradeButton.Get())
        button->SetUpgradeName("helper" + std::to_string(storageId) + "_" + std::to_string(helperIndex) + "_lv" +
                               std::to_string(level));
    auto* groups = DatabaseCenter::Get<PopItGroupDatabase>();
    const PopItGroupData* group = groups ? groups->GetPopItGroupData(popItGroupId) : nullptr;
    SetActive(unlockedUI, isTargetUnlocked);
    SetActive(lockedUI, !isTargetUnlocked);
    if (!isTargetUnlocked) {
        if (engine::Image* icon = popItIconBig.Get(); icon && group) icon->spriteId = group->icon;
        return;
    }
    // Both ids must be stored before UpdateLevel, which looks the price up by them.
    _storageId = storageId;
    _helperIndex = helperIndex;
    if (engine::Text* text = helperName.Get()) text->text = "Helper " + std::to_string(helperIndex + 1);
    if (engine::Text* text = popItName.Get(); text && group) text->text = group->groupName;
    if (engine::Image* icon = popItIcon.Get(); icon && group) icon->spriteId = group->icon;
    UpdateLevel(level, false);
}

void StorageHelperUpgradeController::UpdateLevel(int level, bool useRv) {
    _upgradeLevel = level;
    if (engine::Text* text = levelText.Get()) text->text = "Lv " + std::to_string(level);
    auto* upgrades = DatabaseCenter::Get<StorageUpgradeDatabase>();
    // The price is for the step to level + 1, so level 0 asks for the price of hiring. Without a
    // database the row reads as having no further step.
    _upgradeCost = upgrades ? upgrades->GetNPCUpgradeCost(_storageId, _helperIndex, level + 1)
                            : StorageUpgradeDatabase::PRICE_MAX;
    engine::Text* speed = speedText.Get();
    if (speed) speed->Owner().SetActive(level > 0);
    UpgradeButton* button = upgradeButton.Get();
    if (button) button->SetText(level == 0 ? "Unlock" : "Upgrade");
    auto* helpers = DatabaseCenter::Get<HelperDatabase>();
    // Speeds of 1.2 now and 1.35 next become 120 and 135, shown as "Speed: 120% (+15%)".
    const int s = helpers ? engine::RoundToInt(100 * helpers->GetSpeedPercentage(level)) : 100;
    const int s2 = helpers ? engine::RoundToInt(100 * helpers->GetSpeedPercentage(level + 1)) : 100;
    if (button) button->FetchPrice(_upgradeCost, useRv);
    // Tested only after FetchPrice, so a row without a speed label still gets its price.
    if (!speed) return;
    if (_upgradeCost == StorageUpgradeDatabase::PRICE_MAX)
        speed->text = "Speed: " + std::to_string(s) + "%";
    else
        speed->text = "Speed: " + std::to_string(s) + "% (+" + std::to_string(s2 - s) + "%)";
}
