/*
 * Builds a timeline by adding tweens and callbacks, each with a start time, to a sequence's core.
 * Every building call passes through Building, which refuses a dead or already advanced core, and
 * tweens then go through Place, which checks them and links them to their parent. The core's
 * duration marks where the next append goes, and lastAppendAt where a join goes.
 */
#include "engine/Sequence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Console.h"

namespace engine {

using detail::TweenCore;

namespace {
// Negative, infinite and NaN times all become 0, which keeps the sorted entries and the duration
// valid.
double SafeTime(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }
}  // namespace

std::shared_ptr<TweenCore> Sequence::Building(const char* what) const {
    auto core = Lock();
    if (!core || core->state == TweenCore::State::Dead) return nullptr;
    if (!core->isSequence) {
        Console::Warning(std::string("Not a sequence: ") + what + " ignored");
        return nullptr;
    }
    if (core->advanced) {
        Console::Warning(std::string("Sequence already running: ") + what + " ignored");
        return nullptr;
    }
    return core;
}

void Sequence::AddEntry(TweenCore& seq, TweenCore::Entry entry) {
    // Sorted by time; equal times keep the order they were added in.
    auto pos = std::upper_bound(seq.entries.begin(), seq.entries.end(), entry.at,
                                [](double at, const TweenCore::Entry& e) { return at < e.at; });
    seq.entries.insert(pos, std::move(entry));
}

void Sequence::Place(const Tween& tween, double at, const char* what) {
    auto seq = Building(what);
    if (!seq) return;
    auto child = tween.Lock();
    if (!child || child->state != TweenCore::State::Running) {
        Console::Warning(std::string(what) + ": the tween is no longer running");
        return;
    }
    if (child->parent || child->advanced) {
        Console::Warning(std::string(what) + ": the tween already plays on its own or in a sequence");
        return;
    }
    // Walks up the parents, so a loop is caught at any depth: if A already sits in B, placing B
    // into A is refused.
    for (const TweenCore* s = seq.get(); s; s = s->parent) {
        if (s == child.get()) {
            Console::Warning(std::string(what) + ": a sequence cannot hold itself");
            return;
        }
    }
    if (child->Infinite()) {
        Console::Warning("A tween inside a sequence cannot repeat forever; it plays once");
        // Must precede Full(), since an endless child would give the sequence no finite duration.
        child->loops = 1;
    }
    child->parent = seq.get();  // the tween system drops it from its running list
    double full = child->Full();
    seq->lastAppendAt = at;
    // Appending 2 seconds, joining 3 and appending again starts the tweens at 0, 0 and 3, as the
    // longest one sets the end.
    seq->duration = std::max(seq->duration, at + full);
    AddEntry(*seq, {at, child, nullptr, false});
}

Sequence& Sequence::Append(const Tween& tween) {
    if (auto seq = Building("Append")) Place(tween, seq->duration, "Append");
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto seq = Building("Join")) Place(tween, seq->lastAppendAt, "Join");
    return *this;
}

Sequence& Sequence::Insert(double at, const Tween& tween) {
    Place(tween, SafeTime(at), "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    // Leaves lastAppendAt alone, so a Join after an interval still lines up with the last tween,
    // not with the gap.
    if (auto seq = Building("AppendInterval")) seq->duration += SafeTime(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto seq = Building("AppendCallback")) AddEntry(*seq, {seq->duration, nullptr, std::move(fn), false});
    return *this;
}

Sequence& Sequence::InsertCallback(double at, std::function<void()> fn) {
    if (auto seq = Building("InsertCallback")) {
        at = SafeTime(at);
        // A callback past the end stretches the timeline: one at 5 in a 3-second sequence makes it
        // last 5.
        seq->duration = std::max(seq->duration, at);
        AddEntry(*seq, {at, nullptr, std::move(fn), false});
    }
    return *this;
}

}  // namespace engine
