/*
 * Passes settings, queries and kills from a handle to the tween's shared core. The handle holds
 * the core weakly, so each method locks it first and does nothing, or returns a neutral value,
 * when it is gone. Delay and loops go through Unstarted, since they may change only until the core
 * first advances; the other settings are accepted later too.
 */
#include "engine/Tween.h"

#include <cmath>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Tweens.h"

namespace engine {

using detail::TweenCore;

// A dead or vanished core gives null silently; only a running one is worth a warning.
std::shared_ptr<TweenCore> Tween::Unstarted(const char* what) const {
    auto core = Lock();
    if (!core || core->state == TweenCore::State::Dead) return nullptr;
    if (core->advanced) {
        Console::Warning(std::string("Tween already running: ") + what + " ignored");
        return nullptr;
    }
    return core;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto core = Lock()) core->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    // NaN, infinity and negative delays all become 0.
    if (auto core = Unstarted("SetDelay")) core->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto core = Unstarted("SetLoops")) {
        // An endless child would have an infinite Full(), and the sequence's timeline could not
        // contain it.
        if (loops < 0 && core->parent) {
            Console::Warning("A tween inside a sequence cannot repeat forever; it plays once");
            loops = 1;
        }
        core->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        core->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto core = Lock()) core->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetId(int id) {
    if (auto core = Lock()) {
        core->hasId = true;
        core->id = id;
    }
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (auto core = Lock()) {
        core->target = target;
        // Drops the link an earlier Object target left, or that object's end would still stop this
        // tween.
        core->hasTargetLink = false;
        core->targetLink = RefBase();
    }
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (auto core = Lock()) {
        core->target = target;
        // Null must leave the link off: a link that is on but finds no object makes LinksAlive
        // false.
        core->hasTargetLink = target != nullptr;
        core->targetLink = RefBase(const_cast<Object*>(target));
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto core = Lock()) core->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto core = Lock()) core->onUpdate = std::move(fn);
    return *this;
}

bool Tween::IsActive() const {
    auto core = Lock();
    return core && core->state != TweenCore::State::Dead;
}

double Tween::Duration() const {
    auto core = Lock();
    if (!core) return 0;
    if (core->advanced) return core->duration;
    // An unstarted sequence may hold children whose settings changed after they joined.
    double d = core->duration;
    // A child placed at 1 that takes 2 seconds stretches the result to at least 3. Freeze later
    // stores the same maximum.
    for (const auto& e : core->entries)
        if (e.tween) d = std::max(d, e.at + e.tween->Full());
    return d;
}

double Tween::Elapsed() const {
    auto core = Lock();
    return core ? core->time : 0;
}

void Tween::Kill(bool complete) {
    auto core = Lock();
    if (!core || core->state == TweenCore::State::Dead || !Engine::HasCurrent()) return;
    if (core->parent) {
        Console::Warning("A tween inside a sequence is controlled through its sequence");
        return;
    }
    Tweens::Current().End(core, complete);
}

}  // namespace engine
