#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"

namespace engine {

class Object;
class RectTransform;
class Transform;

// The tweening system. Tweens advance in the tween phase of the frame, from the frame after the
// one they were made in, on scaled time unless marked unscaled (so time scale 0 holds them);
// their callbacks run there too. They keep running on inactive objects; one whose transform's
// object (or target object) is gone stops silently, without callbacks.
//
// A sequence answers for the targets and ids of the tweens inside it: Kill(target) ends a
// sequence that moves that target.
class Tweens {
public:
    Tweens() = default;
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    static Tweens& Current();

    // Transform tweens; their target is the transform.
    static Tween Move(Transform& transform, Vec3 to, double duration);
    static Tween MoveLocal(Transform& transform, Vec3 to, double duration);
    // To a rotation given as Euler angles in degrees, the short way round.
    static Tween Rotate(Transform& transform, Vec3 euler, double duration);
    static Tween RotateLocal(Transform& transform, Vec3 euler, double duration);
    static Tween Scale(Transform& transform, Vec3 to, double duration);  // local scale
    static Tween Scale(Transform& transform, float to, double duration);
    // From getter() (read when the tween starts) to `to`, written through setter.
    static Tween Value(std::function<float()> getter, std::function<void(float)> setter, float to, double duration);
    // Along a Catmull-Rom curve through the points, from the first to the last, at an even speed
    // measured on samplesPerSegment samples per segment; setter receives each position.
    static Tween Path(std::function<void(Vec2)> setter, std::vector<Vec2> points, double duration,
                      int samplesPerSegment = 10);
    // The same for a UI element: its screen position follows the path; the rect is the target.
    static Tween Path(RectTransform& rect, std::vector<Vec2> points, double duration, int samplesPerSegment = 10);
    static Sequence CreateSequence();

    // Ends the running tweens of a target or id and returns how many; complete = true first
    // brings each to its end and runs its completion callbacks at once.
    static int Kill(const void* target, bool complete = false);
    static int Kill(const Object* target, bool complete = false);
    static int KillById(int id, bool complete = false);
    static int Complete(const void* target) { return Kill(target, true); }
    static int Complete(const Object* target) { return Kill(target, true); }
    static bool IsTweening(const void* target);
    static bool IsTweening(const Object* target);

    // Called by the engine (frame phase 7).
    void Update(double scaledDelta, double unscaledDelta);
    // Drops every tween without callbacks (shutdown).
    void Clear();
    // Running tweens and sequences, not counting those inside sequences.
    size_t Count() const;

private:
    friend class Tween;
    using CorePtr = std::shared_ptr<detail::TweenCore>;

    static CorePtr NewCore(const void* target);
    // A transform property from its value when the tween begins (after the delay) to `to`.
    template <class T, class Mix>
    static Tween TransformTween(Transform& transform, T to, double duration, T (Transform::*get)() const,
                                void (Transform::*set)(T), Mix mix);
    int EndMatching(const std::function<bool(const detail::TweenCore&)>& match, bool complete);
    void End(const CorePtr& core, bool complete);

    std::vector<CorePtr> _cores;  // creation order
};

}  // namespace engine
