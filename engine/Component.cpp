/*
 * Moves a component through its lifecycle callbacks and keeps the engine informed of whether it
 * should be updated. SetEnabled and SetResting change one input each and pass through
 * RefreshRunning, which tells the engine only when the combined result flips. Wake, Enable and
 * Disable each check a flag first, so a repeated call does not run its callback twice.
 */
#include "engine/Component.h"

#include "engine/CallbackGuard.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace engine {

// The other fields keep their member initializers, so a copy starts without an owner, unwoken and
// not resting.
Component::Component(const Component& other) : Object(other), _enabled(other._enabled) {}

Transform& Component::GetTransform() const { return _owner->GetTransform(); }

void Component::NotHeard(uint8_t contactEvent) {
    _unusedEvents |= contactEvent;
    if (_owner) _owner->_heardKnown = false;  // its object hears less now
}

bool Component::IsActiveAndEnabled() const { return _enabled && _owner && _owner->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    RefreshRunning();
    // In these states only the flag is recorded and neither callback runs from here.
    if (!_live || !_woken || !_owner->ActiveInHierarchy() || _owner->GetScene().IsLoading()) return;
    if (enabled) Enable();
    else Disable();
}

void Component::SetResting(bool resting) {
    if (_resting == resting) return;
    _resting = resting;
    RefreshRunning();
}

void Component::RefreshRunning() {
    bool running = _live && CanRun() && !_resting;
    if (running == _running) return;
    _running = running;
    Engine::Current().SetRunning(*this, running);
}

void Component::WatchPose(bool* flag) {
    // Raised before the early return, so watching again with the same flag still marks the pose as
    // changed.
    if (flag) *flag = true;
    if (flag == _poseFlag) return;
    if (_poseFlag) _owner->Watch(_poseFlag, false);
    if (flag) _owner->Watch(flag, true);
    _poseFlag = flag;
}

void detail::NoticeFieldChange(Component& owner) {
    if (owner._poseFlag) *owner._poseFlag = true;
}

void Component::Wake() {
    if (_woken) return;
    _woken = true;
    GuardCallback(*this, "OnWake", [this] { OnWake(); });
}

void Component::Enable() {
    if (_enabledCalled) return;
    _enabledCalled = true;
    GuardCallback(*this, "OnEnable", [this] { OnEnable(); });
    // Disabling and enabling again before the start must not queue the component twice.
    if (!_started && !_startQueued) {
        _startQueued = true;
        Engine::Current().QueueStart(*this);
    }
}

void Component::Disable() {
    if (!_enabledCalled) return;
    _enabledCalled = false;
    GuardCallback(*this, "OnDisable", [this] { OnDisable(); });
}

RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Current().GetScheduler().Start(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { Engine::Current().GetScheduler().Stop(handle); }
void Component::StopAllRoutines() { Engine::Current().GetScheduler().StopAllOf(*this); }

}  // namespace engine
