/*
 * Builds shared cores whose closures read a start value and write blended ones, and keeps them in
 * one list in creation order. Update adds the frame's time and renders the running top-level
 * cores, while End stops a core early or brings it to its end on request. Both routes mark a core
 * Dead before its completion callback runs. Dead cores, and those a sequence has taken over, stay
 * in the list until Update sweeps them out, so code that reads the list has to filter them.
 */
#include "engine/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace engine {

using detail::TweenCore;

namespace {
double SafeDuration(double seconds) {
    // The finite test also turns away NaN and infinity, so a duration of -2 or NaN is stored as 0
    // and no later time arithmetic meets a non-finite length.
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    Console::Warning("Tween duration must be a number of seconds of at least 0; it ends at once");
    return 0;
}

// Exact at both ends, so a finished tween sits on its end value.
template <class T>
T LerpExact(const T& from, const T& to, float t) {
    // The formula alone can miss the end through rounding: from 1e8 to 1 in floats, to - from
    // rounds to -1e8 and the sum gives 0 instead of 1.
    if (t == 1.0f) return to;
    if (t == 0.0f) return from;
    return from + (to - from) * t;
}

// The short way from one rotation to another; t may leave [0, 1] (overshooting eases).
Quat Turn(Quat from, Quat to, float t) {
    if (t == 1.0f) return to;
    if (t == 0.0f) return from;
    Quat delta = (to * from.Inverse()).Normalized();
    // q and -q are the same rotation, and the one with w >= 0 turns by at most 180 degrees. A
    // delta of 270 degrees about z has w = -0.707; negated, half is 45 degrees about -z, so t =
    // 0.5 turns 45 degrees that way.
    if (delta.w < 0) delta = {-delta.x, -delta.y, -delta.z, -delta.w};
    // Rounding can push w slightly past 1, where acos would return NaN.
    float half = std::acos(std::clamp(delta.w, -1.0f, 1.0f));
    float s = std::sin(half);
    // With almost no rotation left the axis is undefined, and dividing by s would blow up.
    if (s < 1e-6f) return from;
    Vec3 axis{delta.x / s, delta.y / s, delta.z / s};
    return Quat::AngleAxis(2 * half * Rad2Deg * t, axis) * from;
}

// A polyline sampled from a Catmull-Rom curve through the points, walked by arc length.
class SampledPath {
public:
    // Needs at least one point, which Path checks before building it. Each segment adds its start
    // and the samples inside it, and the last point is added once at the end: 3 points with 10
    // samples per segment give 2 * 10 + 1 = 21 entries.
    SampledPath(const std::vector<Vec2>& points, int samplesPerSegment) {
        int samples = std::max(1, samplesPerSegment);
        size_t n = points.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            // The first and last segments lack an outer neighbour, so their own end point stands
            // in for it.
            Vec2 p0 = points[i == 0 ? 0 : i - 1];
            Vec2 p1 = points[i];
            Vec2 p2 = points[i + 1];
            Vec2 p3 = points[i + 2 < n ? i + 2 : n - 1];
            for (int k = 0; k < samples; ++k) {
                float t = static_cast<float>(k) / static_cast<float>(samples);
                _points.push_back(k == 0 ? p1 : CatmullRom(p0, p1, p2, p3, t));
            }
        }
        _points.push_back(points.back());
        // _lengths[i] is the distance walked up to _points[i]. It starts at 0 and never decreases,
        // which the binary search in At relies on.
        _lengths.push_back(0);
        for (size_t i = 1; i < _points.size(); ++i) _lengths.push_back(_lengths.back() + Vec2::Distance(_points[i - 1], _points[i]));
    }

    // d runs 0..1 along the path; beyond it continues along the first or last piece.
    Vec2 At(float d) const {
        if (d == 1.0f || _points.size() < 2) return _points.back();
        if (d == 0.0f) return _points.front();
        float total = _lengths.back();
        if (total <= 0) return d < 1 ? _points.front() : _points.back();
        float s = d * total;
        // Finds the first sample beyond s, then interpolates in the piece ending there. With
        // lengths 0, 2, 6 and d = 0.5, s is 3, i is 2 and the fraction is (3 - 2) / 4 = 0.25. The
        // clamp keeps i - 1 valid and lets overshoot use an end piece: d = 1.1 gives s = 6.6 and a
        // fraction of 1.15.
        size_t i = static_cast<size_t>(std::upper_bound(_lengths.begin(), _lengths.end(), s) - _lengths.begin());
        i = std::clamp<size_t>(i, 1, _points.size() - 1);
        float piece = _lengths[i] - _lengths[i - 1];
        if (piece <= 0) return _points[i];  // a repeated end point: nothing to continue along
        return Vec2::Lerp(_points[i - 1], _points[i], (s - _lengths[i - 1]) / piece);
    }

private:
    static Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
        // The result is p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend between them.
        float t2 = t * t;
        float t3 = t2 * t;
        return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
               0.5f;
    }
    std::vector<Vec2> _points;
    std::vector<float> _lengths;
};

// Marks a tween and everything inside it as ended, so handles to its children read inactive too.
void Bury(TweenCore& core) {
    core.state = TweenCore::State::Dead;
    for (auto& e : core.entries)
        if (e.tween) Bury(*e.tween);
}
}  // namespace

// Handles share ownership of the cores and may outlive the system, so they have to find them Dead.
Tweens::~Tweens() { Clear(); }

Tweens& Tweens::Current() { return Engine::Current().GetTweens(); }

Tweens::CorePtr Tweens::NewCore(const void* target) {
    auto core = std::make_shared<TweenCore>();
    core->target = target;
    // Update skips a core stamped with the frame it is running in, which delays the first step to
    // the next frame.
    core->createdFrame = Engine::Current().GetClock().FrameCount();
    Current()._cores.push_back(core);
    return core;
}

template <class T, class Mix>
Tween Tweens::TransformTween(Transform& transform, T to, double duration, T (Transform::*get)() const,
                             void (Transform::*set)(T), Mix mix) {
    CorePtr core = NewCore(&transform);
    core->ownerLink = RefBase(&transform.Owner());
    core->hasOwnerLink = true;
    Transform* t = &transform;
    // Shared by both closures: begin writes the start value here and apply reads it, so begin has
    // to run before apply.
    auto from = std::make_shared<T>();
    core->duration = SafeDuration(duration);
    core->begin = [t, from, get] { *from = (t->*get)(); };
    core->apply = [t, from, to, set, mix](float e) { (t->*set)(mix(*from, to, e)); };
    return Tween(core);
}

Tween Tweens::Move(Transform& transform, Vec3 to, double duration) {
    return TransformTween(transform, to, duration, &Transform::Position, &Transform::SetPosition, LerpExact<Vec3>);
}

Tween Tweens::MoveLocal(Transform& transform, Vec3 to, double duration) {
    return TransformTween(transform, to, duration, &Transform::LocalPosition, &Transform::SetLocalPosition,
                          LerpExact<Vec3>);
}

Tween Tweens::Rotate(Transform& transform, Vec3 euler, double duration) {
    return TransformTween(transform, Quat::Euler(euler), duration, &Transform::Rotation, &Transform::SetRotation, Turn);
}

Tween Tweens::RotateLocal(Transform& transform, Vec3 euler, double duration) {
    return TransformTween(transform, Quat::Euler(euler), duration, &Transform::LocalRotation,
                          &Transform::SetLocalRotation, Turn);
}

Tween Tweens::Scale(Transform& transform, Vec3 to, double duration) {
    return TransformTween(transform, to, duration, &Transform::LocalScale, &Transform::SetLocalScale, LerpExact<Vec3>);
}

Tween Tweens::Scale(Transform& transform, float to, double duration) { return Scale(transform, Vec3{to, to, to}, duration); }

Tween Tweens::Value(std::function<float()> getter, std::function<void(float)> setter, float to, double duration) {
    CorePtr core = NewCore(nullptr);
    auto from = std::make_shared<float>(0.0f);
    core->duration = SafeDuration(duration);
    core->begin = [getter = std::move(getter), from] {
        // Without a getter the tween starts from 0; without a setter it still takes its time but
        // writes nothing.
        if (getter) *from = getter();
    };
    core->apply = [setter = std::move(setter), from, to](float e) {
        if (setter) setter(LerpExact(*from, to, e));
    };
    return Tween(core);
}

Tween Tweens::Path(std::function<void(Vec2)> setter, std::vector<Vec2> points, double duration, int samplesPerSegment) {
    if (points.empty()) {
        Console::Warning("Path tween without points ignored");
        return Tween();
    }
    // No begin closure is set, because the curve is sampled here and its start does not depend on
    // a value read later.
    CorePtr core = NewCore(nullptr);
    auto path = std::make_shared<const SampledPath>(points, samplesPerSegment);
    core->duration = SafeDuration(duration);
    core->apply = [setter = std::move(setter), path](float e) {
        if (setter) setter(path->At(e));
    };
    return Tween(core);
}

Tween Tweens::Path(RectTransform& rect, std::vector<Vec2> points, double duration, int samplesPerSegment) {
    RectTransform* r = &rect;
    Tween tween = Path([r](Vec2 p) { r->SetScreenPosition(p); }, std::move(points), duration, samplesPerSegment);
    // The setter overload makes a core without a target. It is set as an Object pointer, the form
    // Kill and IsTweening take for objects.
    tween.SetTarget(static_cast<const Object*>(&rect));
    return tween;
}

Sequence Tweens::CreateSequence() {
    CorePtr core = NewCore(nullptr);
    core->isSequence = true;
    // Replaces the OutQuad default of TweenCore, so the sequence adds no curve of its own on top
    // of its children's easing.
    core->ease = Ease::Linear;
    return Sequence(core);
}

void Tweens::End(const CorePtr& core, bool complete) {
    if (core->state == TweenCore::State::Dead) return;
    if (!complete) {
        Bury(*core);
        return;
    }
    // A callback fired by Finish may ask to complete the same tween again; this stops the
    // recursion. A plain kill from there still gets through above and buries the core, and then
    // onComplete is skipped.
    if (core->state == TweenCore::State::Completing) return;
    core->state = TweenCore::State::Completing;
    core->Finish();
    if (core->state == TweenCore::State::Dead) return;  // its object was gone, or a callback killed it
    // Buried before the callback, so that code in onComplete sees the tween as ended and a kill of
    // it does nothing.
    Bury(*core);
    detail::InvokeTweenCallback(core->onComplete);
}

int Tweens::EndMatching(const std::function<bool(const TweenCore&)>& match, bool complete) {
    // Collected first: completion callbacks may start or kill other tweens.
    std::vector<CorePtr> found;
    // Children are passed over because their sequence answers for them. The copied pointers keep
    // the cores alive while callbacks change _cores.
    for (const CorePtr& c : _cores)
        if (!c->parent && c->state != TweenCore::State::Dead && match(*c)) found.push_back(c);
    for (const CorePtr& c : found) End(c, complete);
    return static_cast<int>(found.size());
}

int Tweens::Kill(const void* target, bool complete) {
    // Cores made by Value, the setter form of Path and CreateSequence start with a null target, so
    // null must not be used as a key.
    if (!target) return 0;
    return Current().EndMatching([target](const TweenCore& c) { return c.MatchesTarget(target); }, complete);
}

int Tweens::Kill(const Object* target, bool complete) { return Kill(static_cast<const void*>(target), complete); }

int Tweens::KillById(int id, bool complete) {
    return Current().EndMatching([id](const TweenCore& c) { return c.MatchesId(id); }, complete);
}

bool Tweens::IsTweening(const void* target) {
    if (!target) return false;
    const auto& cores = Current()._cores;
    return std::any_of(cores.begin(), cores.end(), [target](const CorePtr& c) {
        return !c->parent && c->state != TweenCore::State::Dead && c->MatchesTarget(target);
    });
}

bool Tweens::IsTweening(const Object* target) { return IsTweening(static_cast<const void*>(target)); }

void Tweens::Update(double scaledDelta, double unscaledDelta) {
    uint64_t frame = Engine::HasCurrent() ? Engine::Current().GetClock().FrameCount() : 0;
    // Tweens made during this pass are appended and wait for the next frame.
    for (size_t i = 0, n = _cores.size(); i < n && i < _cores.size(); ++i) {
        // A copy, not a reference: callbacks run by Render may append to _cores and move its
        // storage, or clear it.
        CorePtr core = _cores[i];
        if (core->state != TweenCore::State::Running || core->parent || core->createdFrame == frame) continue;
        double delta = core->unscaled ? unscaledDelta : scaledDelta;
        // A zero delta adds no time, but the core is still rendered below.
        if (std::isfinite(delta) && delta > 0) core->time += delta;
        // A callback during Render may already have killed or completed this tween; the state
        // check keeps onComplete from running then.
        if (core->Render(core->time) && core->state == TweenCore::State::Running) {
            Bury(*core);
            detail::InvokeTweenCallback(core->onComplete);
        }
    }
    // Removal waits until after the loop, which walks by index. Cores with a parent leave the list
    // here and live on in their sequence.
    std::erase_if(_cores, [](const CorePtr& c) { return c->state == TweenCore::State::Dead || c->parent; });
}

void Tweens::Clear() {
    // The list is emptied before the cores are buried, so if a callback inside Update calls this,
    // the size check there ends the pass.
    auto cores = std::move(_cores);
    _cores.clear();
    for (const CorePtr& c : cores) Bury(*c);
}

size_t Tweens::Count() const {
    // The size of the list would be too high between updates, when ended and adopted cores can
    // still be in it.
    return static_cast<size_t>(std::count_if(_cores.begin(), _cores.end(), [](const CorePtr& c) {
        return !c->parent && c->state != TweenCore::State::Dead;
    }));
}

}  // namespace engine
