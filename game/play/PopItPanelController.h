#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Ease.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transient.h"
#include "game/data/ResourceAmounts.h"
#include "game/data/Vector2Int.h"
#include "game/world/ILandObject.h"
#include "game/world/IPopItPanel.h"

namespace engine {
class ClipPlayer;
class Collider;
class SceneObject;
}  // namespace engine
class IslandTile;
class PlayerController;
class PopItController;
class PopItGroup;
class World;

// One pop-it panel on a PopIt tile: its bubbles, the characters standing on it and the flip.
// Hidden until its tile opens; then it emerges and joins the emerged panels around it. Once every
// bubble is popped and nobody stands on it or on a connected panel that is also cleared, the
// connected panels turn over together and come back with fresh bubbles.
//
// The feedback players call in at their ends: the emerge clip → OnPopItEmerged, the rotate-start
// clip → RotatePanel, the rotate-end clip → OnRotateEnd.
class PopItPanelController : public engine::Component, public ILandObject, public IPopItPanel {
public:
    ENGINE_COMPONENT(PopItPanelController)
    PopItPanelController() = default;

    int groupId = 0;
    int popItId = 0;
    engine::Ref<engine::SceneObject> popItParent;  // the bubble holder, moved and turned by the flip
    std::vector<engine::Ref<engine::SceneObject>> enableLandObjs;
    engine::Ref<engine::ClipPlayer> popItEmergeFeedback;
    engine::Ref<engine::ClipPlayer> rotateStartFeedback;
    engine::Ref<engine::ClipPlayer> rotateEndFeedback;
    engine::AnimationCurve rotateCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float rotateDuration = 0.8f;
    engine::Vec3 rotateVector{1, 0, 0};
    engine::Ease emergeEase = engine::Ease::OutBack;
    // How far the holder rises while emerging (it rests this far above where it starts).
    static constexpr float EmergeRise = 2;

    // IPopItPanel
    int PopItId() const override { return popItId; }
    int GroupId() const override { return groupId; }
    void Initialize() override;
    void AddAdjacentPanel(IPopItPanel& panel) override;
    std::unique_ptr<IPopItGroup> CreateGroup() const override;
    // ILandObject
    void OnLandActivated() override;

    void OnPopItEmerged();
    void RotatePanel();
    void OnRotateEnd();
    bool IsActivated() const;
    Vector2Int Coords() const;
    bool IsLinkedWithNPCPassableTile() const;
    std::vector<std::string> GetResourceIdsIncluded() const;
    ResourceAmounts CountPopIts() const;
    bool IsClear() const { return _poppedCount >= _popItCount; }

    const std::vector<PopItController*>& PopIts() const { return _popIts; }
    int PoppedCount() const { return _poppedCount; }
    int TriggerCount() const { return _triggerCount; }
    bool IsRotating() const { return _rotating; }
    bool IsRotationDue() const { return _rotatePanel; }
    const std::vector<PopItPanelController*>& ConnectedPanels() const {
        return *_connectedPanels ? **_connectedPanels : _noConnections;
    }
    IslandTile* Tile() const;

protected:
    void OnWake() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void OnPopItPopped(PlayerController* character, PopItController& popIt);
    void TryRotate();
    bool CanRotate() const;
    void StartRotate();
    PopItGroup* Group() const;
    engine::Transform* Holder() const;
    void PlayOrCall(const engine::Ref<engine::ClipPlayer>& feedback, void (PopItPanelController::*then)());
    void ListenTo(const engine::Ref<engine::ClipPlayer>& feedback, void (PopItPanelController::*then)());
    static engine::Routine RotateRoutine(engine::Ref<PopItPanelController> self);

    // Until a neighbour is linked: an empty list of its own; then the group's live list.
    std::vector<PopItPanelController*> _noConnections;  // always empty
    engine::Transient<const std::vector<PopItPanelController*>*> _connectedPanels;  // null: none
    engine::Transient<std::vector<PopItController*>> _popIts;
    engine::Transient<int> _popItCount = 0;
    engine::Transient<int> _poppedCount = 0;
    engine::Transient<engine::Ref<World>> _world;
    engine::Transient<engine::Ref<IslandTile>> _islandTile;
    engine::Transient<engine::Ref<engine::Collider>> _collider;
    engine::Transient<engine::Quat> _initialRotation;
    engine::Transient<engine::Vec3> _initialPosition;  // the holder's resting place (local)
    engine::Transient<std::vector<PopItPanelController*>> _rotatePanels;
    engine::Transient<bool> _rotatePanel = false;
    engine::Transient<bool> _rotateConnected = false;
    engine::Transient<bool> _rotating = false;
    engine::Transient<int> _triggerCount = 0;
    engine::Transient<bool> _playSound = false;
    engine::Transient<bool> _initialized = false;
    engine::Transient<std::vector<engine::EventKey>> _feedbackKeys;
    engine::Transient<std::vector<engine::Ref<engine::ClipPlayer>>> _feedbackClips;
};
