#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Component;
class Clock;

struct TimerId {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Runs routines, waits and delayed calls. Waits registered in a frame resume at the earliest in
// the routine phase of the next frame (end-of-frame waits: at the end of the same frame).
class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : _clock(clock) {}
    ~Scheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component& owner);
    bool IsRunning(RoutineHandle handle) const { return _routines.count(handle.id) > 0; }
    size_t RunningCount() const { return _routines.size(); }

    // A delayed call in scaled (or real) seconds.
    TimerId After(double seconds, std::function<void()> fn, bool realtime = false);
    void Cancel(TimerId id);

    void Wait(WaitKind kind, double seconds, std::function<bool()> pred, std::shared_ptr<AsyncOperation> op,
              std::coroutine_handle<> h, uint64_t routineId);
    // Resumes h if its routine is still running (task continuations inside routines).
    void ResumeRoutine(uint64_t routineId, std::coroutine_handle<> h);

    void RunFramePhase();
    void RunEndOfFrame();
    void Clear();  // destroys every suspended routine and wait (shutdown)

    static Scheduler& Current();

private:
    struct Waiter {
        uint64_t id;
        uint64_t routine;
        WaitKind kind;
        double target;
        uint64_t frame;
        std::function<bool()> predicate;
        std::shared_ptr<AsyncOperation> op;
        std::coroutine_handle<> handle;
        std::function<void()> callback;
    };
    struct Record {
        Routine::Handle root;
        const Component* owner = nullptr;
        bool running = false;
        bool stopRequested = false;
    };
    bool Ready(const Waiter& w) const;
    void Fire(Waiter w);
    void RemoveWaitersOf(uint64_t routineId);
    void Finish(uint64_t routineId);
    void ResumeTracked(uint64_t routineId, std::coroutine_handle<> h);
    void RunPhase(bool endOfFrame);

    const Clock& _clock;
    std::vector<Waiter> _waiters;
    std::unordered_map<uint64_t, Record> _routines;
    uint64_t _nextWaiter = 1;
};

}  // namespace engine
