/*
 * Turns a point in time into a tween's value, and for a sequence into the times of its children.
 * Render takes absolute seconds, delay included, fixes the timings through Freeze on its first
 * run, then calls RenderPlain or RenderSequence. A sequence picks its loop, moves its cursor with
 * PlayTimeline and renders each child through RenderChild, which leads back to Render. Callbacks
 * may kill the tween, so the state is checked again after them.
 */
#include "engine/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/Console.h"

namespace engine::detail {

namespace {
// Times are sums of frame deltas; an end this close counts as reached, so 0.1 + 0.2 seconds of
// frames finish what takes 0.3.
constexpr double Slack = 1e-9;

// Loops count from 0, so under Yoyo loops 1, 3, 5 run backwards.
bool Backward(LoopType type, int64_t loop) { return type == LoopType::Yoyo && loop % 2 == 1; }
}  // namespace

void InvokeTweenCallback(const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Console::Error(std::string("Tween callback failed: ") + e.what());
    } catch (...) {
        Console::Error("Tween callback failed with an unknown exception");
    }
}

// The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7.
double TweenCore::Full() const {
    if (Infinite()) return std::numeric_limits<double>::infinity();
    return delay + duration * loops;
}

bool TweenCore::LinksAlive() const {
    return (!hasOwnerLink || ownerLink.GetObjectBase()) && (!hasTargetLink || targetLink.GetObjectBase());
}

// A sequence also matches through its children, at any depth. A null key matches nothing.
bool TweenCore::MatchesTarget(const void* key) const {
    if (key && target == key) return true;
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.tween && e.tween->MatchesTarget(key); });
}

bool TweenCore::MatchesId(int wanted) const {
    if (hasId && id == wanted) return true;
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.tween && e.tween->MatchesId(wanted); });
}

bool TweenCore::Contains(const TweenCore* other) const {
    if (this == other) return true;
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.tween && e.tween->Contains(other); });
}

void TweenCore::Freeze() {
    if (advanced) return;
    advanced = true;
    for (Entry& e : entries) {
        if (!e.tween) continue;
        // Children go first: their Full() is usable only after their own delay and duration are
        // cleaned up.
        e.tween->Freeze();
        duration = std::max(duration, e.at + e.tween->Full());
    }
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    if (Infinite() && duration <= 0) loops = 1;  // would repeat nothing forever
}

// True only when this call reaches the end from before it; the caller then runs onComplete.
bool TweenCore::Render(double t) {
    if (state == State::Dead) return false;
    if (!LinksAlive()) {
        state = State::Dead;
        return false;
    }
    Freeze();
    double full = Full();
    if (t > full - Slack) t = full;
    // Only a tween that has not begun waits here. One rewound to 0 by its sequence must still
    // render, to put its start value back.
    if (t < delay && !begun) {
        last = t;
        return false;
    }
    if (t == last) return false;
    bool reached = isSequence ? RenderSequence(t) : RenderPlain(t);
    if (state == State::Dead) return false;
    InvokeTweenCallback(onUpdate);
    if (state == State::Dead) return false;
    bool crossed = reached && !Infinite() && t >= full && last < full;
    last = t;
    return crossed;
}

bool TweenCore::RenderPlain(double t) {
    if (!begun) {
        begun = true;
        InvokeTweenCallback(begin);
        if (state == State::Dead) return false;
    }
    float fraction;
    if (duration <= 0) {
        // With no length only the final value counts: an even number of Yoyo loops ends back at
        // the start.
        fraction = loopType == LoopType::Yoyo && loops % 2 == 0 ? 0.0f : 1.0f;
    } else {
        auto [index, local] = LoopAt(t);
        fraction = static_cast<float>(std::clamp(local / duration, 0.0, 1.0));
        if (Backward(loopType, static_cast<int64_t>(std::fmod(index, 2.0)))) fraction = 1 - fraction;
    }
    if (apply) apply(EaseValue(ease, fraction));
    return true;
}

// Needs a duration above 0. With delay 1, duration 2 and 3 loops, t = 4 gives loop 1 at 1 second;
// t = 7 would be loop 3, so it becomes the end of loop 2.
TweenCore::LoopPoint TweenCore::LoopAt(double t) const {
    double pos = std::max(0.0, t - delay);
    double index = std::floor(pos / duration);
    if (!Infinite() && index >= loops) return {static_cast<double>(loops - 1), duration};
    return {index, pos - index * duration};
}

double TweenCore::LoopMapped(int64_t loopIndex, double local) const {
    double f = duration > 0 ? std::clamp(local / duration, 0.0, 1.0) : 1.0;
    if (Backward(loopType, loopIndex)) f = 1 - f;
    // The clamp keeps an ease that overshoots inside the timeline.
    return std::clamp(static_cast<double>(EaseValue(ease, static_cast<float>(f))), 0.0, 1.0) * duration;
}

bool TweenCore::RenderSequence(double t) {
    begun = true;
    if (loop < 0) StartLoop(0);
    if (duration <= 0) {
        PlayTimeline(0);
        return state != State::Dead;
    }
    auto [index, local] = LoopAt(t);
    // The cap keeps the cast within int64_t.
    auto target = static_cast<int64_t>(std::min(index, 1e15));
    // Loops skipped by a long frame are played to their end one by one, so their callbacks still
    // run.
    while (loop < target && state != State::Dead) {
        PlayTimeline(LoopMapped(loop, duration));
        if (state == State::Dead) return false;
        StartLoop(loop + 1);
    }
    if (state == State::Dead) return false;
    PlayTimeline(LoopMapped(loop, local));
    return state != State::Dead;
}

void TweenCore::StartLoop(int64_t loopIndex) {
    bool first = loop < 0;
    loop = loopIndex;
    for (Entry& e : entries) e.fired = false;
    if (Backward(loopType, loop)) return;  // plays back from where the last loop ended
    if (!first && loopType == LoopType::Restart) {
        // Back to the start state: later children first, so the earliest start value wins.
        for (size_t k = entries.size(); k-- > 0;) {
            Entry& e = entries[k];
            if (e.tween && e.tween->begun) RenderChild(e, 0);
            if (state == State::Dead) return;
        }
    }
    // Below 0, so that a callback placed at 0 passes the e.at > from test.
    cursor = -1;
}

void TweenCore::PlayTimeline(double to) {
    double from = cursor;
    if (to >= from) {
        for (size_t k = 0; k < entries.size() && state != State::Dead; ++k) {
            Entry& e = entries[k];
            if (e.callback) {
                // Slack can fire a callback slightly before its time, and the next step would then
                // find it ahead of the cursor again; fired prevents the second call.
                if (!e.fired && e.at > from && e.at <= to + Slack) {
                    e.fired = true;
                    InvokeTweenCallback(e.callback);
                }
            } else if (e.tween && to + Slack >= e.at) {
                RenderChild(e, to);
            }
        }
    } else {
        // Backwards, children render in reverse order, only those that have begun, and callbacks
        // stay silent.
        for (size_t k = entries.size(); k-- > 0 && state != State::Dead;) {
            Entry& e = entries[k];
            if (e.tween && e.tween->begun) RenderChild(e, to);
        }
    }
    if (state != State::Dead) cursor = to;
}

void TweenCore::RenderChild(Entry& e, double to) {
    TweenCore& child = *e.tween;
    if (child.state == State::Dead) return;
    // At the end of the timeline every child is at its end, whatever the rounding of its start.
    double t = to >= duration ? child.Full() : std::clamp(to - e.at, 0.0, child.Full());
    child.time = t;
    if (child.Render(t) && child.state != State::Dead) InvokeTweenCallback(child.onComplete);
}

// Jumps to the end without running this tween's own onComplete, as the result of Render is
// dropped; children's completions do run, in RenderChild.
void TweenCore::Finish() {
    if (state == State::Dead) return;
    Freeze();
    if (!Infinite()) {
        time = Full();
        Render(time);
        return;
    }
    // Repeating forever: the end of the loop it is in.
    if (!LinksAlive()) {
        state = State::Dead;
        return;
    }
    // Rendering at the delay makes a waiting tween begin, so its start is set up before the jump.
    if (!begun) Render(delay);
    if (state == State::Dead) return;
    if (isSequence) {
        if (duration > 0) PlayTimeline(LoopMapped(loop, duration));
    } else {
        double index = duration > 0 ? std::floor(std::max(0.0, time - delay) / duration) : 0;
        bool back = Backward(loopType, static_cast<int64_t>(std::fmod(index, 2.0)));
        if (apply) apply(back ? 0.0f : 1.0f);
    }
    if (state != State::Dead) InvokeTweenCallback(onUpdate);
}

}  // namespace engine::detail
