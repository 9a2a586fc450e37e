#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ease.h"
#include "engine/Object.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

namespace detail {

// The state of one tween or sequence, shared between the tween system (or the sequence that
// holds it) and any number of handles. Time t runs from 0 (created) through the delay to
// Full() (the end of the last loop).
struct TweenCore {
    enum class State { Running, Completing, Dead };

    // Settings.
    Ease ease = Ease::OutQuad;
    double delay = 0;
    double duration = 0;  // one loop; for a sequence the length of its timeline
    int loops = 1;        // -1 repeats forever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool hasId = false;
    int id = 0;
    const void* target = nullptr;
    // The tween stops silently, without callbacks, once a linked object is gone: the owner of the
    // tweened transform or rect, and an object given as target.
    RefBase ownerLink, targetLink;
    bool hasOwnerLink = false, hasTargetLink = false;
    std::function<void()> onComplete, onUpdate;

    // A plain tween reads its start value when it begins (after the delay) and applies eased
    // fractions of the way from there to its end value.
    std::function<void()> begin;
    std::function<void(float)> apply;

    // A sequence: children and callbacks on a timeline, sorted by time.
    bool isSequence = false;
    struct Entry {
        double at = 0;
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
        bool fired = false;  // the callback ran in the current loop
    };
    std::vector<Entry> entries;
    double lastAppendAt = 0;  // where the last child was placed: Join puts the next one there

    // Progress.
    State state = State::Running;
    TweenCore* parent = nullptr;  // the sequence holding it
    uint64_t createdFrame = 0;
    bool advanced = false;  // time was added (a sequence is fixed from then on)
    bool begun = false;
    double time = 0;
    double last = -1;      // t of the last render
    int64_t loop = -1;     // sequence: the loop being played
    double cursor = -1;    // sequence: timeline position reached in that loop (-1 before its start)

    bool Infinite() const { return loops < 0; }
    double Full() const;
    bool LinksAlive() const;
    // True when the target or id belongs to this tween or to one inside it.
    bool MatchesTarget(const void* key) const;
    bool MatchesId(int wanted) const;
    bool Contains(const TweenCore* other) const;

    // Fixes the settings when time first passes (loops forever of nothing would never end).
    void Freeze();
    // Shows the tween at time t; true when this render reached its end for the first time.
    bool Render(double t);
    // Goes to the end (of the current loop, for one that repeats forever) firing whatever lies on the way.
    void Finish();

private:
    bool RenderPlain(double t);
    bool RenderSequence(double t);
    struct LoopPoint {
        double index;  // the loop, from 0
        double local;  // seconds into it
    };
    // Where time t falls (duration > 0); the end of the last loop once every loop has played.
    LoopPoint LoopAt(double t) const;
    double LoopMapped(int64_t loopIndex, double local) const;
    void StartLoop(int64_t loopIndex);
    void PlayTimeline(double to);
    void RenderChild(Entry& e, double to);
};

// Runs a callback of a tween; a failure is logged, never thrown into the frame.
void InvokeTweenCallback(const std::function<void()>& fn);

}  // namespace detail
}  // namespace engine
