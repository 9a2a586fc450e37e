/*
 * Turns the contact between a pop tool and one bubble into a progress from 0 to 1, and that
 * progress into what is seen. The trigger callbacks raise curProgress while the tool passes; the
 * physics step lets it fall back, or past popItThreshold carries it on to the end. Both go through
 * UpdateProgress, which shows the untouched or deforming object and calls Pop near 1. A popped
 * bubble ignores the tool until Activate clears the flag, while its look is restored separately by
 * ResetPopIt.
 */
#include "game/play/PopItController.h"

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Collider.h"
#include "engine/MathUtil.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/SkinnedMeshRenderer.h"
#include "game/play/PlayerController.h"
#include "game/play/PopperController.h"
#include "game/tl/ObjectPool.h"

namespace {

// A pressed bubble never presses in faster than this (progress per second).
constexpr float MaxPressSpeed = 10;
constexpr double PopFXSeconds = 1;

void SetActive(engine::SceneObject* o, bool active) {
    if (o && o->ActiveSelf() != active) o->SetActive(active);
}

engine::Renderer* RendererOf(const engine::Ref<engine::SceneObject>& object) {
    engine::SceneObject* o = object.Get();
    return o ? o->GetComponent<engine::Renderer>() : nullptr;
}

}  // namespace


void PopItController::Initialize(const std::string& id, engine::Color color) {
    popItId = id;
    popColor = color;
}

void PopItController::OnWake() {
    if (engine::Renderer* normal = RendererOf(popItNormalTransform)) _initialMat = normal->materialId;
}

bool PopItController::IsPopper(const engine::Collider& other) { return other.GetComponent<PopperController>() != nullptr; }

// Measures along the character's own z axis, so the result follows its heading and not the world
// axes. d is how far the bubble's centre lies ahead of the tool: with a diameter of 0.85, d =
// 0.425 gives 0, d = 0 gives 0.5 and d = -0.425 gives 1.
float PopItController::CalculateProgress(const engine::Transform& popper) const {
    const engine::Transform* character = popper.Parent() ? popper.Parent() : &popper;
    const float p = character->InverseTransformPoint(popper.Position()).z;
    const float b = character->InverseTransformPoint(GetTransform().Position()).z;
    const float d = _negativeDirection ? p - b : b - p;
    // Without a diameter there is nothing to divide by: the press jumps from 0 to 1 as the tool
    // reaches the centre.
    if (!(popItDiameter > 0)) return d <= 0 ? 1.0f : 0.0f;
    return engine::Clamp01(1 - (d + popItDiameter / 2) / popItDiameter);
}

void PopItController::OnTriggerEnter(engine::Collider& other) {
    if (popped || !IsPopper(other)) return;
    PlayerController* character = other.GetComponentInParent<PlayerController>();
    if (!character) return;
    _popping = true;
    SetResting(false);
    _player = character;
    // Cleared first because CalculateProgress reads it and the test below needs the forward
    // measure.
    _negativeDirection = false;
    // Entered from its far side, the bubble is pressed the other way.
    _negativeDirection = CalculateProgress(other.GetTransform()) > 0.5f;
}

void PopItController::OnTriggerStay(engine::Collider& other) {
    if (popped || !IsPopper(other)) return;
    _popping = true;
    SetResting(false);
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    const float p = CalculateProgress(other.GetTransform());
    // Contact can raise the progress but not lower it, and a jump is spread over several steps: a
    // step of 0.02 s adds at most 0.2.
    if (p > curProgress) curProgress += std::min(p - curProgress, MaxPressSpeed * dt);
    UpdateProgress(other.GetTransform().Forward());
}

// _player is kept, so a bubble that finishes after the tool has left still names who pressed it.
void PopItController::OnTriggerExit(engine::Collider& other) {
    if (IsPopper(other)) _popping = false;
}

void PopItController::OnPhysicsStep() {
    if (AtRest()) {
        SetResting(true);
        return;
    }
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    const float before = curProgress;
    // Past the threshold it finishes on its own, slowly; below it it springs back.
    if (curProgress > popItThreshold) curProgress += popItSpeed * 0.5f * dt;
    else curProgress -= popItSpeed * dt;
    curProgress = engine::Clamp01(curProgress);
    // A bubble at rest already shows its untouched look.
    if (before == 0 && curProgress == 0) return;
    UpdateProgress({});
    if (AtRest()) SetResting(true);
}

// Ties the character's pace to the press: progress 0.4 with a threshold of 0.8 passes on 0.5. Past
// the threshold nothing more is passed.
void PopItController::OnFrame() {
    if (!_popping || curProgress > popItThreshold) return;
    if (PlayerController* character = _player->Get())
        character->SetSpeedProgress(popItThreshold > 0 ? curProgress / popItThreshold : 1.0f);
}

void PopItController::Show(const engine::Ref<engine::SceneObject>& only) {
    // Every bubble pressed or springing back asks this each step: each reference is read once.
    engine::SceneObject* shown = only.Get();
    engine::SceneObject* normal = popItNormalTransform.Get();
    engine::SceneObject* deforming = popItTransform.Get();
    engine::SceneObject* burst = popItPoppedTransform.Get();
    SetActive(normal, shown == normal);
    SetActive(deforming, shown == deforming);
    SetActive(burst, shown == burst);
}

void PopItController::UpdateProgress(engine::Vec3 direction, bool overridePopped) {
    if (!AtRest()) SetResting(false);
    if (popped && !overridePopped) return;
    const float a = progressCurve.Evaluate(curProgress);
    if (a <= 0.001f) {
        Show(popItNormalTransform);
        return;
    }
    if (a >= 0.999f) {
        Pop();
        return;
    }
    Show(popItTransform);
    // The physics step passes a zero direction, which keeps the yaw of the last contact.
    if (direction.SqrLength() > 0) {
        if (_negativeDirection) direction = -direction;
        if (engine::SceneObject* deforming = popItTransform.Get()) {
            const float yaw = engine::SignedAngle(engine::Vec3::Left(), direction, engine::Vec3::Up());
            deforming->GetTransform().SetRotation(engine::Quat::Euler(0, yaw, 0));
        }
    }
    // The shapes cave in one after another.
    if (engine::SkinnedMeshRenderer* mesh = meshRenderer.Get()) {
        const float count = static_cast<float>(blendShapeCount);
        // With 4 shapes and a = 0.6, shapes 0 and 1 get 100, shape 2 gets 40 and shape 3 gets 0.
        for (int i = blendShapeCount - 1; i >= 0; --i)
            mesh->SetBlendShapeWeight(i, engine::Clamp((a * count - static_cast<float>(i)) * 100, 0.0f, 100.0f));
        mesh->GetTransform().SetLocalScale(engine::Vec3::One());
    }
}

void PopItController::Pop() {
    // Set before the event is raised, so listeners already see the bubble as popped.
    popped = true;
    if (const engine::Particles* fxTemplate = popFX.Get()) {
        auto& fx = Orvane::TL::ObjectPool::Spawn(*fxTemplate, GetTransform().Position());
        fx.startColor = popColor;
        fx.Play();
        engine::Ref<engine::SceneObject> fxObject(fx.Owner());
        // Holds a Ref and looks it up again, since the effect may be gone when the time is over.
        engine::Scheduler::Current().After(PopFXSeconds, [fxObject] {
            if (engine::SceneObject* o = fxObject.Get()) Orvane::TL::ObjectPool::Recycle(*o);
        });
    }
    if (engine::SkinnedMeshRenderer* mesh = meshRenderer.Get())
        for (int i = 0; i < blendShapeCount; ++i) mesh->SetBlendShapeWeight(i, 0);
    Show(popItPoppedTransform);
    OnPopItPopped.Raise(_player->Get(), *this);
}

// Leaves popped as it is, so a bubble renewed in mid flip can't be pressed before Activate.
void PopItController::ResetPopIt(bool randomGolden) {
    curProgress = 0;
    if (randomGolden) SetGolden(engine::Random::Current().Range(0, 100) == 0);
    UpdateProgress({}, true);
}

void PopItController::SetGolden(bool state) {
    if (state == golden) return;
    golden = state;
    SetMaterial(golden ? goldenMat : _initialMat);
}

void PopItController::SetMaterial(const std::string& material) {
    for (const auto* part : {&popItTransform, &popItNormalTransform, &popItPoppedTransform, &popItRimTransform})
        if (engine::Renderer* renderer = RendererOf(*part)) renderer->materialId = material;
}
