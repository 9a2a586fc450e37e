/*
 * Drives the main camera from the best enabled virtual camera once per frame and answers which
 * renderers it sees. Components enter and leave the three lists through Add and Remove, and
 * Resolve then runs placement, choice, blend, visibility and the change event in that order.
 * Visibility is lazy: UpdateVisibility numbers the view and drops the answers of renderers whose
 * flags were raised, and IsVisible repeats the frustum test only when an answer's number differs
 * from the current view's.
 */
#include "engine/Cameras.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/VirtualCamera.h"

namespace engine {

namespace {
template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}
}  // namespace

Cameras& Cameras::Current() { return Engine::Current().GetCameras(); }

VirtualCamera* Cameras::Live() const { return _live.Get(); }

void Cameras::Add(Camera& c) {
    // Erasing first keeps the list free of duplicates and moves a camera added again to the end,
    // which matters because Main falls back to the front.
    EraseValue(_cameras, &c);
    _cameras.push_back(&c);
}
void Cameras::Remove(Camera& c) { EraseValue(_cameras, &c); }

void Cameras::Add(VirtualCamera& c) {
    EraseValue(_virtualCameras, &c);
    _virtualCameras.push_back(&c);
}
void Cameras::Remove(VirtualCamera& c) { EraseValue(_virtualCameras, &c); }

// Renderers are many and come and go with pools: swap-remove by their stored index.
void Cameras::Add(Renderer& r) {
    size_t& index = r.RegistryIndex();
    // The stored index alone proves nothing, as it may be out of range or name another renderer's
    // slot; only the pointer found there shows that r is already listed.
    if (index < _renderers.size() && _renderers[index] == &r) return;
    index = _renderers.size();
    _renderers.push_back(&r);
    r.AnswerView() = Renderer::UnseenYet;
    r.AskedAt() = _resolves;  // the first frames of a renderer are watched, as spawned things are asked about
    // _renderers and _changed must grow and shrink together, since one index serves both. The flag
    // starts raised so that the next UpdateVisibility handles the newcomer.
    _changed.PushBack(true);
    r.WatchPose(&_changed[index]);
}

void Cameras::Remove(Renderer& r) {
    size_t& index = r.RegistryIndex();
    if (index >= _renderers.size() || _renderers[index] != &r) return;
    r.WatchPose(nullptr);
    Renderer* last = _renderers.back();
    // Removing slot 1 of 4 puts the renderer from slot 3 into slot 1, so its index and its watched
    // flag must follow it there before the tails are popped.
    _renderers[index] = last;
    last->RegistryIndex() = index;
    // When r is itself the last one it must stay unwatched, because its flag is popped below.
    if (last != &r) last->WatchPose(&_changed[index]);
    _renderers.pop_back();
    _changed.PopBack();
    index = static_cast<size_t>(-1);
}

Camera* Cameras::Main() const {
    for (Camera* c : _cameras)
        if (c->Owner().CompareTag("MainCamera")) return c;
    return _cameras.empty() ? nullptr : _cameras.front();
}

void Cameras::OnLiveTargetWarped(const VirtualCamera& camera, Vec3 delta) {
    // Only the start needs shifting: the end of the blend is read afresh from the live camera's
    // transform at each Resolve.
    if (_live.Get() == &camera && _blendLeft > 0) _blendFromPosition += delta;
}

void Cameras::Resolve() {
    float dt = static_cast<float>(Engine::Current().GetClock().DeltaTime());
    // Placement never enables or disables anything, so the list is stable here.
    for (VirtualCamera* vc : _virtualCameras) vc->UpdatePlacement(dt);

    VirtualCamera* best = nullptr;
    for (VirtualCamera* vc : _virtualCameras) {
        if (!best || vc->priority > best->priority ||
            (vc->priority == best->priority && vc->EnableStamp() > best->EnableStamp()))
            best = vc;
    }

    Camera* main = Main();
    VirtualCamera* previous = _live.Get();
    // If the reference to the live camera has gone null and no other is enabled, best and previous
    // are both null and look unchanged; _hadLive still reports the loss, once.
    bool changed = best != previous || (!best && _hadLive);
    if (changed) {
        // Blend only between two placements; the first live camera and a return to none cut.
        _blendLeft = previous && best && main && _blendSeconds > 0 ? _blendSeconds : 0;
        if (_blendLeft > 0) {
            // The start is the main camera's present pose, so a change in the middle of a blend
            // goes on from where the camera is.
            _blendFromPosition = main->GetTransform().Position();
            _blendFromRotation = main->GetTransform().Rotation();
        }
        _live = best;
        _hadLive = best != nullptr;
    }

    if (main && best) {
        Transform& mt = main->GetTransform();
        const Transform& vt = best->GetTransform();
        if (_blendLeft > 0) {
            _blendLeft = std::max(0.0, _blendLeft - dt);
            // With a blend of 2 s and 1.5 s left, t is 0.25 and eased is 0.0625 * 2.5 = 0.156, a
            // slow start; the curve is flat at both ends.
            float t = static_cast<float>(1.0 - _blendLeft / _blendSeconds);
            float eased = t * t * (3 - 2 * t);
            mt.SetPosition(Vec3::Lerp(_blendFromPosition, vt.Position(), eased));
            mt.SetRotation(Quat::Slerp(_blendFromRotation, vt.Rotation(), eased));
        } else {
            mt.SetPosition(vt.Position());
            mt.SetRotation(vt.Rotation());
        }
    }

    UpdateVisibility(main);

    if (changed) LiveChanged.Raise(best, previous);
}

bool Cameras::IsVisible(const Renderer& r) const {
    // Asking is what keeps a renderer watched, so the time is noted even when the answer is
    // already known.
    r.AskedAt() = _resolves;
    uint64_t& view = r.AnswerView();
    if (view == Renderer::UnseenYet) return true;
    if (r.BoundsStale()) r.UpdateWorldBounds();
    if (view != _viewSerial) {
        // Without a main camera _viewKnown is false and the stored answer is false.
        r.Answer() = _viewKnown && Camera::TestPlanesAABB(_view, r.KeptWorldBounds());
        view = _viewSerial;
    }
    return r.Answer();
}

void Cameras::UpdateVisibility(const Camera* main) {
    if (!main) {
        if (_viewKnown) ++_viewSerial;
        _viewKnown = false;
    } else {
        const auto planes = main->FrustumPlanes();
        // A camera that stands still gives the same bytes, so the view keeps its number and the
        // stored answers stay valid.
        if (!_viewKnown || std::memcmp(planes.data(), _view.data(), sizeof(planes)) != 0) {
            _view = planes;
            _viewKnown = true;
            ++_viewSerial;
        }
    }
    // Only what moved or changed its bounds is looked at; its answer is worked out again when asked.
    // Bounds nobody asked about lately are made only when someone does.
    ++_resolves;
    _changed.ForEachRaised([&](size_t i) {
        _changed[i] = false;
        Renderer* r = _renderers[i];
        // A renderer asked at phase 5 still gets its bounds in phases 6 and 7; from phase 8 on
        // they are only marked stale, and IsVisible makes them when needed.
        if (_resolves - r->AskedAt() <= WatchedResolves) r->UpdateWorldBounds();
        else r->BoundsStale() = true;
        // _viewSerial starts at 1 and only grows, so 0 matches no view and forces a new test.
        r->AnswerView() = 0;
    });
    Transform::RenewNotices();  // bounds flags were cleared
}

}  // namespace engine
