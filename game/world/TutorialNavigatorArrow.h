#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class SceneObject;
}
namespace GameEvents {
class PlayerEnter;
class PlayerExit;
}  // namespace GameEvents
class TutorialTileArrow;

// Rides with the player and points at the tutorial's marker; within reach of the marker the
// arrow flies over to it, and back when the player walks away. Hidden while the target cannot be
// bought yet and during a portal trip.
class TutorialNavigatorArrow : public engine::Component {
public:
    ENGINE_COMPONENT(TutorialNavigatorArrow)
    static constexpr float HandOverDistance = 5;

    engine::Ref<TutorialTileArrow> target;
    engine::Ref<engine::SceneObject> arrowTransform;
    engine::Ref<engine::SceneObject> arrowPosition;

    void TakeArrow(engine::SceneObject& arrow);
    void ResetArrow();
    void SetInvisibleMode(bool invisible);
    void SetStickMode(bool stick);

    bool HasArrow() const { return _haveArrow; }
    bool IsStickMode() const { return _stickMode; }
    bool IsArrowShown() const;

protected:
    void OnWake() override;
    void OnDestroy() override;
    void OnFrame() override;

private:
    void ShowArrow();
    void OnPlayerEnter(const GameEvents::PlayerEnter& event);
    void OnPlayerExit(const GameEvents::PlayerExit& event);

    engine::Transient<bool> _haveArrow{true};
    engine::Transient<bool> _stickMode;
    engine::Transient<bool> _invisible;
    engine::Transient<bool> _away;
    engine::Transient<engine::EventKey> _enterKey, _exitKey;
};
