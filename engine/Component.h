#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class Component;

namespace detail {
void NoticeFieldChange(Component& owner);  // see Watched
}  // namespace detail

// Behaviour attached to a scene object. Lifecycle callbacks run on the main thread in the frame
// order of Engine::Step. OnWake runs once, when the component is added to an object that is
// active in the hierarchy, else at the object's first activation; OnStart once before the first
// OnFrame; OnFrame/OnLateFrame/OnPhysicsStep only after OnStart, while active and enabled.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);  // copies the fields, never the attachment or the lifecycle
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    // Copy of this component's fields (templates and Instantiate). Use ENGINE_COMPONENT(T).
    virtual std::unique_ptr<Component> Clone() const = 0;

    SceneObject& Owner() const { return *_owner; }
    Transform& GetTransform() const;
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool WasStarted() const { return _started; }
    // A component with nothing to do each frame until something wakes it (a trigger, a call)
    // rests: it gets no OnPhysicsStep, OnFrame or OnLateFrame until SetResting(false), and so
    // costs a frame nothing. Its other callbacks and its routines are not affected.
    void SetResting(bool resting);
    bool IsResting() const { return _resting; }

    // Runs the routine synchronously up to its first wait. Refused (logged, empty handle) when
    // the object is inactive. Deactivating the object stops its routines; disabling does not.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

protected:
    friend class SceneObject;
    friend class Engine;
    friend class Scenes;
    friend void detail::NoticeFieldChange(Component& owner);

    virtual void OnWake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    // The base versions mark the phase unused, so the engine stops calling it for this component.
    virtual void OnPhysicsStep() { _unusedPhases |= 1u << 0; }
    virtual void OnFrame() { _unusedPhases |= 1u << 1; }
    virtual void OnLateFrame() { _unusedPhases |= 1u << 2; }
    virtual void OnDestroy() {}
    // The same for the contact events: physics stops telling the component of them.
    virtual void OnTriggerEnter(Collider& /*other*/) { NotHeard(TriggerEnterEvent); }
    virtual void OnTriggerStay(Collider& /*other*/) { NotHeard(TriggerStayEvent); }
    virtual void OnTriggerExit(Collider& /*other*/) { NotHeard(TriggerExitEvent); }
    virtual void OnCollisionEnter(const Collision& /*collision*/) { NotHeard(CollisionEnterEvent); }
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppFocus(bool /*focused*/) {}
    virtual void OnAppQuit() {}
    // A message by method name from native code, delivered between frames to the named object.
    // Returns true when this component handles the method.
    virtual bool OnMessage(std::string_view /*method*/, std::string_view /*argument*/) { return false; }

public:
    // Called by the engine and the physics layer; not for game code.
    void InvokeTriggerEnter(Collider& other) { OnTriggerEnter(other); }
    void InvokeTriggerStay(Collider& other) { OnTriggerStay(other); }
    void InvokeTriggerExit(Collider& other) { OnTriggerExit(other); }
    void InvokeCollisionEnter(const Collision& c) { OnCollisionEnter(c); }
    bool InvokeMessage(std::string_view method, std::string_view arg) { return OnMessage(method, arg); }
    enum ContactEvent : uint8_t { TriggerEnterEvent = 1, TriggerStayEvent = 2, TriggerExitEvent = 4, CollisionEnterEvent = 8 };
    // False once the component was found not to implement the event (its base version ran).
    bool HearsContact(ContactEvent event) const { return !(_unusedEvents & event); }
    bool CanRun() const { return _started && !_destroyPending && IsActiveAndEnabled(); }
    bool IsLive() const { return _live; }
    // Until called with null, a write of the transform or of an ancestor's sets *flag (see
    // Transform::RenewNotices); starting to watch sets it too.
    void WatchPose(bool* flag);

private:
    void Wake();
    void Enable();
    void Disable();
    // Keeps the engine's update lists in step with CanRun(); called wherever one of its inputs changes.
    void RefreshRunning();
    void NotHeard(uint8_t contactEvent);

    // First: the update loops read it right after the virtual table pointer.
    unsigned _unusedPhases = 0;
    uint8_t _unusedEvents = 0;  // ContactEvent bits
    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _woken = false;
    bool _enabledCalled = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroyPending = false;
    bool _live = false;  // in a running scene (not a template)
    bool _running = false;  // CanRun() and not resting, as the engine's update lists know it
    bool _resting = false;
    size_t _slot = static_cast<size_t>(-1);  // index in the engine's list of components
    uint64_t _order = 0;  // creation order: the place in the update lists
    bool* _poseFlag = nullptr;  // see WatchPose
};

}  // namespace engine

#define ENGINE_COMPONENT(T) \
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<T>(*this); }

#include "engine/SceneObject.h"

namespace engine {
template <class T> T* Component::GetComponent() const { return _owner->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return _owner->GetComponentInParent<T>(inc); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return _owner->GetComponentInChildren<T>(inc); }
}  // namespace engine
