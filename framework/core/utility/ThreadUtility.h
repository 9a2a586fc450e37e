#pragma once
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/Task.h"

namespace Strova::Utility {

// Main-thread identity, work handed to the main thread (through the engine's one main-thread
// queue) and named worker threads that log how their work ended.
class ThreadUtility {
public:
    // A started worker. Join() waits for it; a handle dropped unjoined lets the thread run on.
    class WorkerThread {
    public:
        WorkerThread() = default;
        WorkerThread(std::string name, std::thread thread) : _name(std::move(name)), _thread(std::move(thread)) {}
        WorkerThread(WorkerThread&&) noexcept = default;
        WorkerThread& operator=(WorkerThread&& other) noexcept;
        ~WorkerThread();
        const std::string& Name() const { return _name; }
        bool Joinable() const { return _thread.joinable(); }
        void Join();

    private:
        std::string _name;
        std::thread _thread;
    };

    static void SetMainThreadId();
    static bool IsMainThread();

    // Runs the callback at once on the main thread; from any other thread it waits for the next
    // pump of the main-thread queue. Called on the main thread while nothing pumps the queue (no
    // engine runs and InvokeAwaitingCallbacks was never called) it warns that queued callbacks
    // would wait forever.
    static void ExecuteOnMainThread(std::function<void()> callback);
    // Runs what was queued before the call (the engine also pumps once per frame).
    static void InvokeAwaitingCallbacks();
    // The frame host reports that the engine pumps the queue every frame.
    static void MarkDispatched();
    static bool WasDispatched();

    // Runs target on a new thread named name, logging its start and outcome ("Success",
    // "Aborted", "Aborted with nested exception", "Unexpected error"); the callback then runs on
    // that worker.
    static WorkerThread RunMethodInThread(std::string name, std::function<void()> target,
                                          std::function<void()> callback = {});
    // The same for work that returns a task; the worker waits for the task to end. A cancelled
    // task ends with "Async task cancelled.".
    static WorkerThread RunMethodInThreadAsync(std::string name, std::function<engine::Task<void>()> target,
                                               std::function<void()> callback = {});
};

}  // namespace Strova::Utility
