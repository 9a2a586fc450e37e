#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "engine/Geometry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/StableFlags.h"

namespace engine {

class Camera;
class VirtualCamera;
class Renderer;
class Component;
class Joystick;
class SceneObject;

// The camera brain and renderer visibility of one engine, resolved once per frame (phase 10):
//  1. every enabled virtual camera moves after its target (scaled time);
//  2. the live one is chosen: highest priority among the enabled, the latest enabled on a tie;
//  3. the main camera takes the live camera's pose, blended over BlendSeconds() after a change;
//  4. the main camera's frustum is kept as the view of this frame, and the renderers whose pose
//     or bounds changed keep their new world bounds, when they were asked about lately (see
//     Renderer). Only the main camera counts: other cameras draw UI, never the world. A
//     renderer's IsVisible() is tested against that view when asked, once per view and bounds, so
//     the phase costs what moved and is watched, not what there is.
// LiveChanged is raised last, so its handlers see the frame's final poses and flags.
// Also keeps the UI pointer presses of the engine (see UI::ProcessPointer).
class Cameras {
public:
    Cameras() = default;
    Cameras(const Cameras&) = delete;
    Cameras& operator=(const Cameras&) = delete;

    static Cameras& Current();

    void Resolve();

    // In the order they were enabled.
    const std::vector<Camera*>& EnabledCameras() const { return _cameras; }
    const std::vector<VirtualCamera*>& EnabledVirtualCameras() const { return _virtualCameras; }
    // In no particular order.
    const std::vector<Renderer*>& EnabledRenderers() const { return _renderers; }

    // The enabled camera tagged "MainCamera", else the first enabled one; null when none.
    Camera* Main() const;
    // The virtual camera the main camera follows since the last Resolve; null when none.
    VirtualCamera* Live() const;
    bool IsBlending() const { return _blendLeft > 0; }
    // Length of the blend when the live camera changes; 0 cuts.
    double BlendSeconds() const { return _blendSeconds; }
    void SetBlendSeconds(double seconds) { _blendSeconds = seconds > 0 ? seconds : 0; }

    // (new live camera, previous one); either may be null.
    Event<VirtualCamera*, VirtualCamera*> LiveChanged;

    // A virtual camera's target jumped: the blend start moves with it, so nothing slides.
    void OnLiveTargetWarped(const VirtualCamera& camera, Vec3 delta);

    // Called by the components when they are enabled and disabled.
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(VirtualCamera& c);
    void Remove(VirtualCamera& c);
    void Add(Renderer& r);
    void Remove(Renderer& r);
    uint64_t NextEnableStamp() { return ++_enableStamp; }
    // An enabled renderer's visibility in the view of the last Resolve (see Renderer::IsVisible).
    bool IsVisible(const Renderer& r) const;

    // One pointer (a finger, or the mouse) that went down on the UI; kept by UI::ProcessPointer.
    struct Press {
        int pointerId = 0;
        Ref<Component> pressed;  // the click handler it went down on
        Ref<Joystick> joystick;  // the joystick it drags
    };
    std::vector<Press>& Presses() { return _presses; }

private:
    void UpdateVisibility(const Camera* main);

    std::vector<Camera*> _cameras;
    std::vector<VirtualCamera*> _virtualCameras;
    std::vector<Renderer*> _renderers;
    Ref<VirtualCamera> _live;
    bool _hadLive = false;
    uint64_t _enableStamp = 0;
    double _blendSeconds = 0;
    double _blendLeft = 0;
    Vec3 _blendFromPosition;
    Quat _blendFromRotation;
    std::vector<Press> _presses;
    // Per renderer, at its index: whether its pose or local bounds changed (the renderer points
    // at its flag, see Component::WatchPose).
    StableFlags _changed;
    std::array<Plane, 6> _view;  // the main camera's planes at the last Resolve
    bool _viewKnown = false;     // false: there was no main camera
    uint64_t _viewSerial = 1;    // a new number for every new view; answers keep the one they were for
    uint64_t _resolves = 0;      // camera phases so far
    // How many camera phases after its enabling or its last ask a renderer's bounds are kept as it moves.
    static constexpr uint64_t WatchedResolves = 2;
};

}  // namespace engine
