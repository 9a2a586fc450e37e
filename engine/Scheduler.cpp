/*
 * Keeps suspended coroutines and delayed calls in one list of waiters and resumes them from two
 * phases per frame. Start runs a routine up to its first suspension; its awaiters reach Wait
 * through RegisterWait, and a later phase hands the ready waiter to Fire. Routine resumes go
 * through ResumeTracked, which decides when a finished or stopped coroutine may be destroyed.
 * Waiters refer to routines by id, so a late resume for an ended routine finds no record and does
 * nothing.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <atomic>

#include "engine/AsyncOperation.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/Engine.h"

namespace engine {

Scheduler& Scheduler::Current() { return Engine::Current().GetScheduler(); }

Scheduler::~Scheduler() { Clear(); }

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner.Owner().ActiveInHierarchy()) {
        Console::Error("Routine couldn't be started because the object '" + owner.Owner().name + "' is inactive!",
                       &owner.Owner());
        return {};
    }
    static std::atomic<uint64_t> nextRoutine{1};  // unique across engines: stale continuations never match
    uint64_t id = nextRoutine.fetch_add(1);
    Routine::Handle h = routine.Release();
    h.promise().routineId = id;
    _routines[id] = Record{h, &owner};
    // Runs the body at once, so a routine that never suspends is already finished and erased when
    // its handle is returned.
    ResumeTracked(id, h);
    return {id};
}

// Resumes can nest when running code resumes the same routine again. Only the outermost call may
// finish the routine, because destroying the frame while an outer resume is still executing it
// would be undefined behaviour.
void Scheduler::ResumeTracked(uint64_t id, std::coroutine_handle<> h) {
    auto it = _routines.find(id);
    if (it == _routines.end()) return;
    bool wasRunning = it->second.running;
    it->second.running = true;
    h.resume();
    // Looked up again because the resumed code may start or end routines, which can invalidate the
    // iterator.
    it = _routines.find(id);
    if (it == _routines.end()) return;
    it->second.running = wasRunning;
    if (wasRunning) return;  // the outer resume finishes the bookkeeping
    if (it->second.stopRequested || it->second.root.done()) Finish(id);
}

void Scheduler::ResumeRoutine(uint64_t id, std::coroutine_handle<> h) { ResumeTracked(id, h); }

void Scheduler::Finish(uint64_t id) {
    auto it = _routines.find(id);
    if (it == _routines.end()) return;
    RemoveWaitersOf(id);
    Routine::Handle root = it->second.root;
    // The record goes before the frame, so destructors run by destroy() that call Stop on this id
    // find nothing and cannot destroy it twice.
    _routines.erase(it);
    root.destroy();  // nested routines live in the root's frame and go with it
}

void Scheduler::Stop(RoutineHandle handle) {
    auto it = _routines.find(handle.id);
    if (it == _routines.end()) return;
    if (it->second.running) {
        // A coroutine that is executing cannot be destroyed, so it is only marked here;
        // ResumeTracked finishes it once it suspends or returns.
        it->second.stopRequested = true;
        RemoveWaitersOf(handle.id);
        return;
    }
    Finish(handle.id);
}

void Scheduler::StopAllOf(const Component& owner) {
    std::vector<uint64_t> ids;
    for (auto& [id, rec] : _routines)
        if (rec.owner == &owner) ids.push_back(id);
    // The map has no order; ids grow with each start, so sorting stops the oldest routine first.
    std::sort(ids.begin(), ids.end());
    for (uint64_t id : ids) Stop({id});
}

void Scheduler::RemoveWaitersOf(uint64_t routineId) {
    _waiters.erase(std::remove_if(_waiters.begin(), _waiters.end(),
                                  [&](const Waiter& w) { return w.routine == routineId; }),
                   _waiters.end());
}

TimerId Scheduler::After(double seconds, std::function<void()> fn, bool realtime) {
    // Routine 0 and an empty handle mark a plain callback that belongs to no routine.
    Waiter w{_nextWaiter++, 0, realtime ? WaitKind::RealSeconds : WaitKind::Seconds,
             (realtime ? _clock.UnscaledTime() : _clock.Time()) + seconds, _clock.FrameCount(), {}, {}, {}, std::move(fn)};
    _waiters.push_back(std::move(w));
    return {_waiters.back().id};
}

void Scheduler::Cancel(TimerId id) {
    _waiters.erase(std::remove_if(_waiters.begin(), _waiters.end(), [&](const Waiter& w) { return w.id == id.id; }),
                   _waiters.end());
}

void Scheduler::Wait(WaitKind kind, double seconds, std::function<bool()> pred, std::shared_ptr<AsyncOperation> op,
                     std::coroutine_handle<> h, uint64_t routineId) {
    double target = 0;
    if (kind == WaitKind::Seconds) target = _clock.Time() + seconds;
    if (kind == WaitKind::RealSeconds) target = _clock.UnscaledTime() + seconds;
    if (routineId != 0) {
        auto it = _routines.find(routineId);
        if (it == _routines.end() || it->second.stopRequested) return;  // stopping: the frame is destroyed after resume
    }
    _waiters.push_back(Waiter{_nextWaiter++, routineId, kind, target, _clock.FrameCount(), std::move(pred),
                              std::move(op), h, {}});
}

bool Scheduler::Ready(const Waiter& w) const {
    // Absorbs rounding in summed frame times: ten steps of 0.1 add up to just under 1.0, yet a
    // one-second wait begun at 0 still ends on the tenth.
    constexpr double eps = 1e-9;
    switch (w.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return _clock.Time() + eps >= w.target;
        case WaitKind::RealSeconds: return _clock.UnscaledTime() + eps >= w.target;
        case WaitKind::Until: return w.predicate && w.predicate();
        case WaitKind::Operation: return !w.op || w.op->IsDone();
        case WaitKind::EndOfFrame: return true;
    }
    return false;
}

void Scheduler::Fire(Waiter w) {
    if (w.callback) {
        w.callback();
    } else if (w.routine != 0) {
        ResumeTracked(w.routine, w.handle);
    } else {
        w.handle.resume();
    }
}

void Scheduler::RunPhase(bool endOfFrame) {
    // If the next id is 8, a callback that adds waiter 8 does not see it run in this pass, so a
    // routine that waits again each time cannot loop here forever.
    uint64_t lastId = _nextWaiter;  // waits added while the phase runs wait for the next one
    uint64_t frame = _clock.FrameCount();
    for (;;) {
        // Earliest-registered ready waiter first; re-scan since callbacks may add or remove waiters.
        auto it = std::find_if(_waiters.begin(), _waiters.end(), [&](const Waiter& w) {
            if (w.id >= lastId) return false;
            if ((w.kind == WaitKind::EndOfFrame) != endOfFrame) return false;
            // Also holds back waits registered earlier in this same frame, before the phase began.
            if (!endOfFrame && w.frame >= frame) return false;
            return Ready(w);
        });
        if (it == _waiters.end()) break;
        // Taken out of the list before firing, since the callback may grow or shrink the vector
        // and would leave a reference into it dangling.
        Waiter w = std::move(*it);
        _waiters.erase(it);
        Fire(std::move(w));
    }
}

void Scheduler::RunFramePhase() { RunPhase(false); }
void Scheduler::RunEndOfFrame() { RunPhase(true); }

void Scheduler::Clear() {
    // Both containers are emptied first, so destructors that call back into the scheduler do not
    // touch what is being iterated.
    auto waiters = std::move(_waiters);
    _waiters.clear();
    auto routines = std::move(_routines);
    _routines.clear();
    for (auto& w : waiters)
        if (w.routine == 0 && w.handle) w.handle.destroy();
    for (auto& [id, rec] : routines) rec.root.destroy();
}

// Free functions the awaiters use.
void RegisterWait(WaitKind kind, double seconds, std::function<bool()> predicate, std::shared_ptr<AsyncOperation> op,
                  std::coroutine_handle<> h, uint64_t routineId) {
    Scheduler::Current().Wait(kind, seconds, std::move(predicate), std::move(op), h, routineId);
}

// A handle may outlive the engine, so the engine's presence is checked before the scheduler is
// asked.
bool RoutineHandle::IsRunning() const { return id != 0 && Engine::HasCurrent() && Scheduler::Current().IsRunning(*this); }

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to recover its type. Returning normally takes the coroutine to its final
        // suspend point, so the exception does not reach the code that resumed it.
        throw;
    } catch (const std::exception& e) {
        Console::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Console::Error("Routine failed with an unknown exception");
    }
}

}  // namespace engine
