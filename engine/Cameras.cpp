#include "engine/Cameras.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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
    if (index < _renderers.size() && _renderers[index] == &r) return;
    index = _renderers.size();
    _renderers.push_back(&r);
    _steadyUntil.push_back(0);
    _changed.PushBack(true);
    r.WatchPose(&_changed[index]);
}

void Cameras::Remove(Renderer& r) {
    size_t& index = r.RegistryIndex();
    if (index >= _renderers.size() || _renderers[index] != &r) return;
    r.WatchPose(nullptr);
    Renderer* last = _renderers.back();
    _renderers[index] = last;
    _steadyUntil[index] = _steadyUntil.back();
    last->RegistryIndex() = index;
    if (last != &r) last->WatchPose(&_changed[index]);
    _renderers.pop_back();
    _steadyUntil.pop_back();
    _changed.PopBack();
    index = static_cast<size_t>(-1);
}

Camera* Cameras::Main() const {
    for (Camera* c : _cameras)
        if (c->Owner().CompareTag("MainCamera")) return c;
    return _cameras.empty() ? nullptr : _cameras.front();
}

void Cameras::OnLiveTargetWarped(const VirtualCamera& camera, Vec3 delta) {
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
    bool changed = best != previous || (!best && _hadLive);
    if (changed) {
        // Blend only between two placements; the first live camera and a return to none cut.
        _blendLeft = previous && best && main && _blendSeconds > 0 ? _blendSeconds : 0;
        if (_blendLeft > 0) {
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

namespace {

// How far the planes may move along their normals before the box's test could come out the
// other way: for a box inside, the least distance of a farthest corner; for one outside, the
// distance of its farthest corner behind the plane that rejects it most. Less a tolerance for
// the rounding of the test itself.
double Slack(const std::array<Plane, 6>& planes, const Bounds& b, bool visible) {
    double inside = std::numeric_limits<double>::infinity(), outside = 0, magnitude = 0;
    Vec3 c = b.center, e = b.extents;
    for (const Plane& p : planes) {
        double s = double(p.normal.x) * c.x + double(p.normal.y) * c.y + double(p.normal.z) * c.z + p.distance +
                   std::fabs(p.normal.x) * double(e.x) + std::fabs(p.normal.y) * double(e.y) +
                   std::fabs(p.normal.z) * double(e.z);
        inside = std::min(inside, s);
        outside = std::max(outside, -s);
        magnitude = std::max(magnitude, std::fabs(double(p.distance)));
    }
    magnitude += std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)}) +
                 std::max({std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)});
    double slack = (visible ? inside : outside) - 1e-4 * (1 + magnitude);
    return std::isfinite(slack) ? slack : 0;
}

}  // namespace

void Cameras::UpdateVisibility(const Camera* main) {
    if (!main) {
        for (Renderer* r : _renderers) r->SetVisible(false);
        _viewKnown = false;
        return;
    }
    // A renderer is tested again when its bounds changed, or when the planes have moved further
    // (summed over the frames, along unchanged normals) than its slack; a turn, a new field of
    // view or aspect tests them all.
    const auto planes = main->FrustumPlanes();
    bool sameView = _viewKnown && std::memcmp(planes.data(), _view.data(), sizeof(planes)) == 0;
    bool sameNormals = sameView;
    if (_viewKnown && !sameView) {
        sameNormals = true;
        double step = 0;
        for (size_t i = 0; i < planes.size(); ++i) {
            sameNormals &= std::memcmp(&planes[i].normal, &_view[i].normal, sizeof(Vec3)) == 0;
            step = std::max(step, std::fabs(double(planes[i].distance) - double(_view[i].distance)));
        }
        _travel += step;
        if (!std::isfinite(_travel)) sameNormals = false;
    }
    if (!sameNormals) _travel = 0;

    // A renderer itself is only looked at when it is tested again.
    const double travel = _travel;
    auto retest = [&](size_t i) {
        Renderer* r = _renderers[i];
        if (_changed[i]) {
            _changed[i] = false;
            r->UpdateWorldBounds();
        }
        bool visible = Camera::TestPlanesAABB(planes, r->KeptWorldBounds());
        r->SetVisible(visible);
        _steadyUntil[i] = travel + Slack(planes, r->KeptWorldBounds(), visible);
    };
    if (!sameNormals) {
        for (size_t i = 0; i < _renderers.size(); ++i) retest(i);
    } else {
        if (!sameView)
            for (size_t i = 0; i < _steadyUntil.size(); ++i)
                if (!(travel < _steadyUntil[i])) retest(i);
        _changed.ForEachRaised(retest);
    }
    Transform::RenewNotices();  // bounds flags were cleared
    _view = planes;
    _viewKnown = true;
}

}  // namespace engine
