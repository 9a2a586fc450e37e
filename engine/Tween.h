#pragma once
#include <functional>
#include <memory>

#include "engine/Ease.h"
#include "engine/TweenCore.h"

namespace engine {

class Object;

// Handle of a running tween, made by Tweens. Settings chain: Tweens::Scale(t, 1, 0.35).SetEase(
// Ease::OutBack).OnComplete(...). A handle stays safe after its tween finished or was killed (or
// the engine went away): every call on it is then a no-op. The default ease is OutQuad.
class Tween {
public:
    Tween() = default;
    explicit Tween(const std::shared_ptr<detail::TweenCore>& core) : _core(core) {}

    Tween& SetEase(Ease ease);
    // Seconds before it starts; it reads its start value when the delay is over.
    Tween& SetDelay(double seconds);
    // loops = -1 repeats forever; Yoyo plays every other loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Real time instead of scaled time, so it runs while the time scale is 0.
    Tween& SetUnscaled(bool unscaled = true);
    Tween& SetId(int id);
    // The key of Tweens::Kill, Complete and IsTweening (transform tweens start with their transform).
    Tween& SetTarget(const void* target);
    // As above; the tween also stops silently once the object is gone.
    Tween& SetTarget(const Object* target);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);  // after every change of the value

    // Not yet completed or killed (also while its delay runs).
    bool IsActive() const;
    double Duration() const;  // one loop, without the delay; a sequence's timeline
    double Elapsed() const;   // seconds since it was created, delay included; 0 once it ended
    // Stops it; complete = true first jumps to the end and runs its completion callbacks. A tween
    // inside a sequence is controlled through its sequence.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

private:
    friend class Sequence;
    std::shared_ptr<detail::TweenCore> Lock() const { return _core.lock(); }
    // The core when its timing may still change (before it first advanced), else null with a warning.
    std::shared_ptr<detail::TweenCore> Unstarted(const char* what) const;

    std::weak_ptr<detail::TweenCore> _core;
};

}  // namespace engine
