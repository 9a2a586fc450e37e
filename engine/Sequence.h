#pragma once
#include <functional>
#include <memory>

#include "engine/Tween.h"

namespace engine {

// Tweens, intervals and callbacks on one timeline, made by Tweens::CreateSequence. A tween that
// joins a sequence leaves the running list and plays when the sequence reaches it (its start
// value is read then). Build it in the frame it was made: once it has advanced it is fixed.
// Its ease (Linear by default) bends the whole timeline.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(const std::shared_ptr<detail::TweenCore>& core) : Tween(core) {}

    // After everything so far.
    Sequence& Append(const Tween& tween);
    // At the same time as the tween placed last (appended, joined or inserted).
    Sequence& Join(const Tween& tween);
    // At a time of the timeline.
    Sequence& Insert(double at, const Tween& tween);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(double at, std::function<void()> fn);

    Sequence& SetEase(Ease ease) { Tween::SetEase(ease); return *this; }
    Sequence& SetDelay(double seconds) { Tween::SetDelay(seconds); return *this; }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
    Sequence& SetUnscaled(bool unscaled = true) { Tween::SetUnscaled(unscaled); return *this; }
    Sequence& SetId(int id) { Tween::SetId(id); return *this; }
    Sequence& SetTarget(const void* target) { Tween::SetTarget(target); return *this; }
    Sequence& SetTarget(const Object* target) { Tween::SetTarget(target); return *this; }
    Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
    Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }

private:
    // The sequence's core when it may still be built, else null with a warning.
    std::shared_ptr<detail::TweenCore> Building(const char* what) const;
    void Place(const Tween& tween, double at, const char* what);
    static void AddEntry(detail::TweenCore& seq, detail::TweenCore::Entry entry);
};

}  // namespace engine
