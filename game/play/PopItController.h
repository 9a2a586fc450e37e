#pragma once
#include <string>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class Collider;
class Particles;
class SceneObject;
class SkinnedMeshRenderer;
}  // namespace engine
class PlayerController;

// One bubble of a pop-it panel. A pop tool moving through it presses it in step with the
// character's walk; pressed past the threshold it pops on its own and raises OnPopItPopped with
// the character that pressed it last. It stays popped until its panel flips.
class PopItController : public engine::Component {
public:
    ENGINE_COMPONENT(PopItController)
    PopItController() = default;

    // First and side by side: what every bubble reads at every step and frame.
    bool popped = false;
    float curProgress = 0;
    float popItThreshold = 0.8f;
    float popItSpeed = 0.5f;  // progress per second while nobody presses

private:
    engine::Transient<bool> _popping = false;

public:
    // The pressing character (null once it is gone) and the bubble.
    engine::Event<PlayerController*, PopItController&> OnPopItPopped;
    bool golden = false;
    std::string popItId;
    engine::Ref<engine::SceneObject> popItTransform;        // the deforming bubble, shown while pressed
    engine::Ref<engine::SceneObject> popItNormalTransform;  // untouched
    engine::Ref<engine::SceneObject> popItPoppedTransform;
    engine::Ref<engine::SceneObject> popItRimTransform;
    engine::Ref<engine::SkinnedMeshRenderer> meshRenderer;
    int blendShapeCount = 0;
    float popItDiameter = 0.85f;
    engine::AnimationCurve progressCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    std::string goldenMat;
    engine::Color popColor{1, 1, 1, 1};
    engine::Ref<engine::Particles> popFX;  // pooled template

    // The resource id and the pop particles' colour (set by the panel's content).
    void Initialize(const std::string& id, engine::Color color);
    const std::string& ID() const { return popItId; }
    void ResetPopIt(bool randomGolden);
    void Activate() { popped = false; }
    bool IsPopping() const { return _popping; }
    bool IsNegativeDirection() const { return _negativeDirection; }
    // How far a pop tool presses the bubble: 0 when it is half a diameter ahead of the tool (in
    // the character's walking direction), 1 when half a diameter behind it.
    float CalculateProgress(const engine::Transform& popper) const;
    // The look for the current progress, turned towards direction (zero: no turn). Nothing once
    // popped, unless overridePopped.
    void UpdateProgress(engine::Vec3 direction, bool overridePopped = false);
    void SetGolden(bool state);

protected:
    void OnWake() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // Nothing to do each frame: popped, or untouched and nobody on it. It rests then (see
    // Component::SetResting) until a popper or a call moves it again.
    bool AtRest() const { return popped || (curProgress == 0 && !_popping); }
    static bool IsPopper(const engine::Collider& other);
    void Pop();
    void Show(const engine::Ref<engine::SceneObject>& only);
    void SetMaterial(const std::string& material);

    engine::Transient<engine::Ref<PlayerController>> _player;
    std::string _initialMat;
    bool _negativeDirection = false;
};
