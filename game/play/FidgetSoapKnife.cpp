/*
 * Moves the knife in physics steps towards a target derived from the finger's drag, and turns the
 * direction of that target into a cutting or non-cutting state. That state, cutSoap, decides
 * whether OnTriggerEnter frees a piece; freeing one drops the speed limit, which later steps ease
 * back up. Activate has to come first, as steps and triggers do nothing while the knife is
 * inactive.
 */
#include "game/play/FidgetSoapKnife.h"

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Collider.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/MathUtil.h"
#include "engine/Rigidbody.h"
#include "engine/SceneObject.h"

void FidgetSoapKnife::SetLayer(const char* name) {
    const int layer = engine::Layers::Current().NameToLayer(name);
    if (layer >= 0 && Owner().Layer() != layer) Owner().SetLayer(layer);
}

void FidgetSoapKnife::Activate(bool active) {
    _active = active;
    engine::SceneObject* mover = moveCollider.Get();
    if (active) {
        engine::Transform& t = GetTransform();
        // The rest pose is taken only on the first activation. The move collider goes under the
        // knife's parent, so OnPhysicsStep has to place it at the knife itself.
        if (!_initialized) {
            _initialized = true;
            _initialPosition = t.LocalPosition();
            _targetPosition = t.LocalPosition();
            _initialY = t.LocalPosition().y;
            if (mover && t.Parent()) mover->GetTransform().SetParent(t.Parent());
            _plane = engine::Plane(engine::Vec3::Up(), engine::Vec3::Zero());
        }
        // LowerRest may have lowered the rest height during the last game, so the first one is
        // restored.
        _initialPosition->y = _initialY;
        t.SetLocalPosition(_initialPosition);
        _pressed = false;
        _targetPosition = _initialPosition;
        _dampVelocity = 0;
        moveMaxSpeed = moveMaxSpeedMax;
    }
    Owner().SetActive(active);
    if (mover) mover->SetActive(active);
}

void FidgetSoapKnife::OnPhysicsStep() {
    if (!_active) return;
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    engine::Transform& t = GetTransform();
    moveMaxSpeed = engine::SmoothDamp(moveMaxSpeed, moveMaxSpeedMax, _dampVelocity.Get(), dampDamp,
                                      std::numeric_limits<float>::infinity(), dt);
    t.SetLocalPosition(engine::Vec3::MoveTowards(t.LocalPosition(), _targetPosition, moveMaxSpeed * dt));
    engine::SceneObject* mover = moveCollider.Get();
    if (mover) mover->GetTransform().SetPosition(t.Position());

    const engine::Vec2 finger = engine::Input::GetTouch(0).position;
    // A touch position of exactly (0, 0) counts as no finger: the knife heads back to rest at full
    // speed.
    if (finger.x == 0 && finger.y == 0) {
        cutSoap = false;
        _pressed = false;
        moveMaxSpeed = moveMaxSpeedMax;
        SetLayer(RestingLayer);
        if (mover) mover->SetActive(true);
        _targetPosition = _initialPosition;
        _startPosition = engine::Vec3::Zero();
        return;
    }
    engine::Vec3 point = engine::Vec3::Zero();
    if (const engine::Camera* camera = engine::Camera::Main()) {
        const engine::Ray ray = camera->ScreenPointToRay(finger);
        if (std::optional<float> distance = _plane->Raycast(ray)) point = ray.GetPoint(*distance);
    }
    if (const engine::Transform* parent = t.Parent()) point = parent->InverseTransformPoint(point);
    if (!_pressed) {
        _pressed = true;
        _startPosition = point;
    }
    // Taking over the height leaves only the drag in the plane: a finger that moved from z 2 to z
    // 1.5 puts the target 0.5 below the rest z, at the rest height.
    _startPosition->y = point.y;
    _targetPosition = _initialPosition.Get() + (point - _startPosition.Get());

    // The target is compared with where the knife is now; within 0.01 either way cutSoap stays as
    // it was, so small jitters do not flip it.
    const float z = t.LocalPosition().z;
    if (_targetPosition->z > z + 0.01f) {
        cutSoap = false;
        moveMaxSpeed = moveMaxSpeedMax;
    } else if (_targetPosition->z < z - 0.01f) {
        cutSoap = true;
        SetLayer(CuttingLayer);
    } else {
        SetLayer(cutSoap ? CuttingLayer : RestingLayer);
    }
    if (mover) mover->SetActive(!cutSoap);
}

// The blade's trigger meets the pieces: one still fixed comes loose, with a push upwards.
void FidgetSoapKnife::OnTriggerEnter(engine::Collider& other) {
    if (!cutSoap || !_active || !other.Owner().CompareTag(SoapTag)) return;
    engine::Rigidbody* piece = other.AttachedRigidbody();
    // A piece already loose neither slows the knife nor gets pushed a second time.
    if (!piece || !piece->isKinematic) return;
    moveMaxSpeed = moveMaxSpeedMin;
    piece->isKinematic = false;
    piece->AddForce(engine::Vec3::Up() * cutForce, engine::ForceMode::Impulse);
}
