#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine
class UpgradeButton;

// One helper row of the storage popup: the helper's group, level and speed, and the price of
// hiring (level 0 → 1) or of the next level. A group with no unlocked panel shows its locked face.
class StorageHelperUpgradeController : public engine::Component {
public:
    ENGINE_COMPONENT(StorageHelperUpgradeController)
    StorageHelperUpgradeController() = default;

    // Helper index, new level.
    engine::Event<int, int> OnUpgradePressed;
    engine::Ref<engine::Text> popItName;
    engine::Ref<engine::Text> helperName;
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Image> popItIcon;
    engine::Ref<engine::Image> popItIconBig;
    engine::Ref<engine::SceneObject> unlockedUI;
    engine::Ref<engine::SceneObject> lockedUI;
    engine::Ref<UpgradeButton> upgradeButton;

    void Initialize(int storageId, int helperIndex, int level, int popItGroupId, bool isTargetUnlocked);
    void UpdateLevel(int level, bool useRv);
    int Level() const { return _upgradeLevel; }

protected:
    void OnWake() override;

private:
    void OnUpgradeSuccess() { OnUpgradePressed.Raise(_helperIndex, _upgradeLevel + 1); }

    int _storageId = 0;
    int _helperIndex = 0;
    int _upgradeLevel = 0;
    int _upgradeCost = 0;
};
