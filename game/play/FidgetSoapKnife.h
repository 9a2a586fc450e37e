#pragma once
#include "engine/Component.h"
#include "engine/Geometry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transient.h"

namespace engine {
class SceneObject;
}

// The soap toy's knife. It follows the finger's drag over the horizontal plane at a limited
// speed; pushed forward (along −z) it cuts, knocking the kinematic soap pieces it meets loose and
// slowing down in the soap; pulled back it stops cutting. While not cutting it is off the cutting
// layer and its move collider nudges loose pieces aside.
class FidgetSoapKnife : public engine::Component {
public:
    ENGINE_COMPONENT(FidgetSoapKnife)
    static constexpr const char* CuttingLayer = "Default";
    static constexpr const char* RestingLayer = "Ignore Raycast";
    static constexpr const char* SoapTag = "Soap";

    bool cutSoap = true;
    engine::Ref<engine::SceneObject> moveCollider;
    float moveMaxSpeedMax = 8;
    float moveMaxSpeedMin = 1.5f;
    float moveMaxSpeed = 8;
    float dampDamp = 0.25f;
    float cutForce = 4;

    void Activate(bool active);
    bool IsActive() const { return _active; }
    bool IsPressed() const { return _pressed; }
    // The rest height drops as slices are finished.
    void LowerRest(float by) { _initialPosition->y -= by; }
    engine::Vec3 RestPosition() const { return _initialPosition; }
    engine::Vec3 TargetPosition() const { return _targetPosition; }

protected:
    void OnPhysicsStep() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void SetLayer(const char* name);

    engine::Transient<float> _dampVelocity;
    engine::Transient<engine::Vec3> _initialPosition;
    engine::Transient<engine::Vec3> _startPosition;
    engine::Transient<engine::Vec3> _targetPosition;
    engine::Transient<engine::Plane> _plane;
    engine::Transient<bool> _initialized;
    engine::Transient<bool> _active;
    engine::Transient<bool> _pressed;
    engine::Transient<float> _initialY;
};
