#pragma once
#include <optional>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transient.h"
#include "game/play/Minigame.h"

// The fidget spinner: the finger turns it round its mount, a release lets it spin freely and slow
// down; fourteen counted turns (by finger or free spin) finish the game. While cooling down it
// turns idly on its stand.
class FidgetSpinner : public Minigame {
public:
    ENGINE_COMPONENT(FidgetSpinner)
    static constexpr int TurnsToWin = 14;
    static constexpr float IdleTurnSpeed = 120;    // degrees per second while cooling down
    static constexpr float MaxReleaseForce = 1440; // degrees per second
    static constexpr float SpinDeceleration = 180; // degrees per second, per second

    FidgetSpinner() = default;

    float leanFidgetForce = 15;
    float leanFidgetDuration = 0.5f;
    engine::Ref<engine::SceneObject> spinnerParent;
    engine::Ref<engine::SceneObject> spinner;
    int oneTurnRotation = 360;
    float releaseForce = 0;

    int RotateCount() const { return _rotateCount; }
    float RotateAngle() const { return _rotateAngle; }
    bool IsTouched() const { return _isTouchedFidget; }
    bool IsSpinning() const { return _releaseRoutine->IsRunning(); }
    // Where the pointer's camera ray meets the mount's plane; none when it misses.
    std::optional<engine::Vec3> TouchPoint() const;

    const char* Kind() const override { return "spinner"; }

protected:
    void OnFrame() override;
    void OnGameStart() override;
    void OnGameEnd() override;

private:
    void FollowFinger(engine::Vec3 point, float dt);
    // Adds to the angle counted towards the next turn; a full turn counts.
    void CountAngle(float degrees);
    void StopFreeSpin();
    static engine::Routine FreeSpin(engine::Ref<FidgetSpinner> self);

    engine::Transient<bool> _isTouchedFidget = false;
    int _rotateCount = 0;
    engine::Transient<engine::RoutineHandle> _releaseRoutine;
    engine::Vec3 _initTouchPos;
    engine::Vec3 _initHoldPos;
    float _rotateAngle = 0;
};
