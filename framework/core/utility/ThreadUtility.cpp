/*
 * Runs named worker threads and passes callbacks to the main thread. Both ways of starting a
 * worker wrap their target and share one routine, which names the thread, logs start and result,
 * turns exceptions into an outcome and then calls the completion callback on the worker itself.
 * Work for the main thread goes into the engine's queue and waits there until that queue is
 * pumped. The main thread must be bound first for the thread checks to mean anything.
 */
#include "framework/core/utility/ThreadUtility.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <exception>

#include "engine/Engine.h"
#include "engine/MainThread.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/logger/Log.h"

namespace Strova::Utility {

namespace {
// Set when the queue is pumped here or a host declares that it does so, and not reset afterwards.
// Its use in this code is to silence the warning about callbacks that would never run.
std::atomic<bool> wasDispatched{false};

void NameThread(const std::string& name) {
    // The kernel keeps 15 characters of a thread name.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

enum class Outcome { Success, Aborted, AbortedNested, Cancelled, Unexpected };

// Sorts an error by kind; logs what the kind calls for.
Outcome Classify(std::exception_ptr error, const std::string& name) {
    // Rethrowing is how the type behind an exception_ptr is found. Handlers are tried in order, so
    // the specific kinds stand before std::exception, which would take anything derived from it.
    try {
        std::rethrow_exception(error);
    } catch (const ThreadAbortException&) {
        Log::Error("Thread aborted while executing " + name);
        return Outcome::Aborted;
    } catch (const OperationCanceledException&) {
        return Outcome::Cancelled;
    } catch (const std::exception& e) {
        try {
            // Does nothing when no exception is nested, and control falls through to the log
            // below. A nested exception of another kind is swallowed, and only the outer message
            // is logged.
            std::rethrow_if_nested(e);
        } catch (const ThreadAbortException&) {
            Log::Error("Thread aborted with nested exception while executing " + name);
            return Outcome::AbortedNested;
        } catch (...) {
        }
        Log::ErrorFormat("Exception while executing thread:\n{0}", std::string(e.what()));
        return Outcome::Unexpected;
    } catch (...) {
        Log::ErrorFormat("Exception while executing thread:\n{0}", std::string("unknown error"));
        return Outcome::Unexpected;
    }
}

std::string OutcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::Success: return "Success";
        case Outcome::Aborted: return "Aborted";
        case Outcome::AbortedNested: return "Aborted with nested exception";
        case Outcome::Cancelled: return "Async task cancelled.";
        case Outcome::Unexpected: break;
    }
    return "Unexpected error";
}

template <class Run>
ThreadUtility::WorkerThread Start(std::string name, bool hasTarget, Run run, std::function<void()> callback) {
    // The name is copied into the thread because the returned handle needs it too; the target and
    // callback are moved in. The thread thus owns all it uses and can outlive its handle.
    std::thread thread([name, hasTarget, run = std::move(run), callback = std::move(callback)] {
        NameThread(name);
        if (!hasTarget) {
            Log::Error("Target method passed to the thread is null");
            // Without a target the callback is not called either.
            return;
        }
        Log::InfoFormat("[Thread / {0}] Started", name);
        Outcome outcome = Outcome::Success;
        try {
            run();
        } catch (...) {
            outcome = Classify(std::current_exception(), name);
        }
        Log::InfoFormat("[Thread / {0}] Result: {1}", name, OutcomeText(outcome));
        // Runs after success and failure alike, but outside the try block, so it must not throw:
        // an exception leaving a thread function ends the process through std::terminate.
        if (callback) callback();
    });
    return ThreadUtility::WorkerThread(std::move(name), std::move(thread));
}
}  // namespace

ThreadUtility::WorkerThread& ThreadUtility::WorkerThread::operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
        // Assigning to a std::thread that is still joinable calls std::terminate, so the old
        // thread is detached first and runs on by itself.
        if (_thread.joinable()) _thread.detach();
        _name = std::move(other._name);
        _thread = std::move(other._thread);
    }
    return *this;
}

ThreadUtility::WorkerThread::~WorkerThread() {
    // Dropping the handle does not wait for the work; call Join first when its completion matters.
    if (_thread.joinable()) _thread.detach();
}

void ThreadUtility::WorkerThread::Join() {
    // A thread joining itself would deadlock, so a call from the worker returns at once. So does a
    // call on a moved-from or already joined handle.
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
}

void ThreadUtility::SetMainThreadId() { engine::MainThread::BindToCurrentThread(); }
bool ThreadUtility::IsMainThread() { return engine::MainThread::IsMain(); }

void ThreadUtility::ExecuteOnMainThread(std::function<void()> callback) {
    if (!callback) return;
    if (IsMainThread()) {
        // A running engine pumps the queue every frame by itself; only without one can queued
        // callbacks wait forever.
        if (!wasDispatched.load() && !engine::Engine::HasCurrent())
            Log::Warning(
                "The main thread dispatcher method was never called. Invoke ThreadUtility.InvokeAwaitingCallbacks "
                "every frame or install the frame host service, or callbacks queued from other threads never run.");
        // On the main thread the callback runs before this call returns, ahead of callbacks still
        // waiting in the queue.
        callback();
        return;
    }
    engine::MainThread::Post(std::move(callback));
}

void ThreadUtility::InvokeAwaitingCallbacks() {
    wasDispatched.store(true);
    // The engine queue swaps its list under its lock, so a callback added meanwhile waits for
    // the next pump instead of being lost.
    engine::MainThread::Pump();
}

void ThreadUtility::MarkDispatched() { wasDispatched.store(true); }
bool ThreadUtility::WasDispatched() { return wasDispatched.load(); }

ThreadUtility::WorkerThread ThreadUtility::RunMethodInThread(std::string name, std::function<void()> target,
                                                            std::function<void()> callback) {
    // Read before target is moved into the closure, since a moved-from std::function no longer
    // tells whether it held anything.
    const bool hasTarget = static_cast<bool>(target);
    return Start(std::move(name), hasTarget, [target = std::move(target)] { target(); }, std::move(callback));
}

ThreadUtility::WorkerThread ThreadUtility::RunMethodInThreadAsync(std::string name,
                                                                 std::function<engine::Task<void>()> target,
                                                                 std::function<void()> callback) {
    const bool hasTarget = static_cast<bool>(target);
    return Start(
        std::move(name), hasTarget,
        [target = std::move(target)] {
            engine::Task<void> task = target();
            // A target that returns an empty task counts as success.
            if (!task.IsValid()) return;
            task.Start();
            // The task's own continuations resume on the main thread; this worker only waits.
            while (!task.IsCompleted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Called for its exception alone, which the shared start routine catches and
            // classifies like one thrown by a plain target.
            task.Result();  // rethrows its fault
        },
        std::move(callback));
}

}  // namespace Strova::Utility
