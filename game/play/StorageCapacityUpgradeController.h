#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Text;
}
class UpgradeButton;
struct StorageData;

// The capacity row of the storage popup: level, total capacity (and what the next level adds)
// and the price button.
class StorageCapacityUpgradeController : public engine::Component {
public:
    ENGINE_COMPONENT(StorageCapacityUpgradeController)
    StorageCapacityUpgradeController() = default;

    // The new level.
    engine::Event<int> OnUpgradePressed;
    engine::Ref<engine::Text> tmpLevel;
    engine::Ref<engine::Text> tmpCapacity;
    engine::Ref<UpgradeButton> upgradeButton;

    void Initialize(const StorageData& storageData);
    void UpdateLevel(int level, bool useRv);
    int Level() const { return _upgradeLevel; }

protected:
    void OnWake() override;

private:
    void OnUpgradeSuccess() { OnUpgradePressed.Raise(_upgradeLevel + 1); }

    int _storageId = 0;
    int _upgradeLevel = 0;
    int _capacity = 0;
    int _price = 0;
};
