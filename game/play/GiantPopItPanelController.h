#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Transient.h"

class PlayerController;
class PopItController;
class UIController;

// The one giant panel of a giant pop-it island. Every bubble pays at once as it pops (a golden
// one as separate one-coin transfers) and stays popped until the next stage resets the panel.
class GiantPopItPanelController : public engine::Component {
public:
    ENGINE_COMPONENT(GiantPopItPanelController)

    engine::Transient<engine::Event<>> OnAllPopItPopped;
    // Transfers of one coin a golden bubble pays.
    int goldenCoinTransfers = 10;

    void Initialize();
    int GetPopItCount() const { return _popItCount; }
    int GetPoppedCount() const { return _poppedCount; }
    const std::vector<PopItController*>& PopIts() const { return *_popIts; }

protected:
    void OnWake() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void OnPopItPopped(PlayerController* character, PopItController& popIt);
    void Collect();

    engine::Transient<std::vector<PopItController*>> _popIts;
    engine::Transient<int> _popItCount;
    engine::Transient<int> _poppedCount;
    engine::Transient<engine::Ref<UIController>> _uiController;
};
