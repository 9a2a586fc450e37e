/*
 * Runs the non-template side of tasks: delivering continuations, reporting faults of tasks nobody
 * awaits, and tracking live coroutine frames. A frame gets an id when created and loses it when
 * destroyed; resuming goes through that id, so a continuation that outlives its frame finds no
 * entry and does nothing. One mutex guards the table and is released before a frame is resumed or
 * destroyed.
 */
#include "engine/Task.h"

#include <unordered_map>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/MainThread.h"
#include "engine/Scheduler.h"

namespace engine {

void detail::DispatchContinuations(std::vector<std::function<void()>>& continuations) {
    if (MainThread::IsMain()) {
        for (auto& fn : continuations) fn();
    } else {
        for (auto& fn : continuations) MainThread::Post(std::move(fn));
    }
}

void ResumeRoutineFromTask(uint64_t routineId, std::coroutine_handle<> h) {
    if (!Engine::HasCurrent()) return;
    Scheduler::Current().ResumeRoutine(routineId, h);
}

static std::string Describe(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

void FireAndForget(Task<void> task, std::string what) {
    if (!task.IsValid()) return;
    // Weak: the continuation is stored in the state itself, so a strong capture would keep a
    // never-finishing task alive for ever.
    std::weak_ptr<Task<void>::State> weak = task.GetState();
    // OnCompleted also starts the task, and runs this check at once if it has already finished.
    task.OnCompleted([weak, what = std::move(what)] {
        auto state = weak.lock();
        if (!state) return;
        std::exception_ptr e;
        {
            std::lock_guard lock(state->mutex);
            e = state->error;
        }
        if (e) Console::Error(what + " failed: " + Describe(e));
    });
}

Task<void> DelayRealtime(double seconds) {
    co_await WaitRealSeconds(seconds);
}

// Awaiting starts a task, so ones not yet started run one after another; the pointed-to tasks must
// outlive this coroutine.
Task<void> WhenAll(std::vector<Task<void>*> tasks) {
    for (Task<void>* t : tasks) {
        if (!t) continue;
        try {
            co_await *t;
        } catch (...) {
            // the fault stays readable on the task itself
        }
    }
}

}  // namespace engine

namespace engine::detail {
namespace {
struct FrameTable {
    std::mutex mutex;
    struct Entry {
        std::coroutine_handle<> handle;
        bool started = false;
    };
    std::unordered_map<uint64_t, Entry> frames;
    uint64_t next = 1;
};
FrameTable& Frames() {
    static FrameTable t;
    return t;
}
}  // namespace

uint64_t TaskFrames::Add(std::coroutine_handle<> h) {
    auto& t = Frames();
    std::lock_guard lock(t.mutex);
    // Ids are not reused, unlike frame addresses, so an old id cannot match a newer frame.
    uint64_t id = t.next++;
    t.frames[id] = {h, false};
    return id;
}
void TaskFrames::Remove(uint64_t id) {
    auto& t = Frames();
    std::lock_guard lock(t.mutex);
    t.frames.erase(id);
}
void TaskFrames::MarkStarted(uint64_t id) {
    auto& t = Frames();
    std::lock_guard lock(t.mutex);
    auto it = t.frames.find(id);
    if (it != t.frames.end()) it->second.started = true;
}
void TaskFrames::Resume(uint64_t id, std::coroutine_handle<> h) {
    {
        auto& t = Frames();
        std::lock_guard lock(t.mutex);
        if (!t.frames.count(id)) return;
    }
    // The lock is released first: a coroutine that finishes here destroys its frame, whose promise
    // calls Remove and takes the same mutex.
    h.resume();
}
// Takes one frame per pass, since destroying it erases its entry and may change the map further.
// Frames never started are skipped: their Task still owns them and destroys them.
void TaskFrames::DestroyStarted() {
    auto& t = Frames();
    for (;;) {
        std::coroutine_handle<> victim;
        {
            std::lock_guard lock(t.mutex);
            for (auto& [id, e] : t.frames)
                if (e.started) {
                    victim = e.handle;
                    e.started = false;
                    break;
                }
        }
        if (!victim) return;
        victim.destroy();  // its promise removes the entry
    }
}
size_t TaskFrames::Count() {
    auto& t = Frames();
    std::lock_guard lock(t.mutex);
    return t.frames.size();
}
}  // namespace engine::detail
