#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class Camera;
class Renderer;
class SceneObject;
class VirtualCamera;
}  // namespace engine
class PlayerController;
class SimpledimplePopup;
class UIController;

// A bonus pickup on plain land (pooled). Walking into it opens its popup, which offers its coins
// for a rewarded video; taken or declined, it shrinks away and goes back to the pool, and so does
// one that leaves the screen before anyone takes it.
class SimpleDimple : public engine::Component {
public:
    ENGINE_COMPONENT(SimpleDimple)
    static constexpr int RewardTransfers = 15;
    static constexpr double ShrinkDuration = 0.5;

    engine::Ref<engine::Camera> UIcamera;
    engine::Ref<engine::SceneObject> InGameUI;
    engine::Ref<SimpledimplePopup> simpledimplePopupPopup;
    engine::Ref<engine::VirtualCamera> eventCam;
    engine::Ref<engine::Renderer> renderer;
    bool golden = false;

    void Initialize(int coinAmount, PlayerController& playerController, UIController* uiController);
    // The coin transfers a reward of `coins` flies as: 15 of a fifteenth each (rounded down),
    // then what is left when there is any.
    static std::vector<int> SplitReward(int coins);
    // Back to the template's scale, takeable.
    void Arm(engine::Vec3 scale);
    bool IsRewardActive() const { return _isRewardActive; }
    int CoinAmount() const { return _coinAmount; }
    void SetTileId(int tileId) { _tileId = tileId; }
    int TileId() const { return _tileId; }
    void Record(const char* action) const;
    engine::Json Snapshot() const;

protected:
    void OnWake() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Reward();
    void OnPopupClosed();
    void ShrinkAway();
    static engine::Routine PayAtEndOfFrame(engine::Ref<SimpleDimple> self);

    engine::Transient<bool> _isRewardActive;
    engine::Transient<engine::Ref<PlayerController>> _playerController;
    engine::Transient<engine::Ref<UIController>> _uiController;
    engine::Transient<int> _coinAmount;
    engine::Transient<int> _tileId;
    engine::Transient<bool> _taken;
    engine::Transient<engine::EventKey> _successKey, _closedKey;
};
