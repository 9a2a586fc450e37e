#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/Routine.h"

namespace engine {

namespace detail {

// Runs continuations inline on the main thread; from any other thread they are posted to the
// main-thread queue, so awaiters always continue on the main thread.
void DispatchContinuations(std::vector<std::function<void()>>& continuations);

// Every task coroutine frame is listed here from creation to destruction. A started frame owns
// itself while it waits; at engine shutdown the frames still waiting are destroyed, and a
// continuation whose frame is gone does nothing.
struct TaskFrames {
    static uint64_t Add(std::coroutine_handle<> h);
    static void Remove(uint64_t id);
    static void MarkStarted(uint64_t id);
    static void Resume(uint64_t id, std::coroutine_handle<> h);  // no-op when the frame is gone
    static void DestroyStarted();
    static size_t Count();
};

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
    std::mutex mutex;
    bool done = false;
    std::optional<Stored<T>> value;
    std::exception_ptr error;
    std::vector<std::function<void()>> continuations;

    // Stores the outcome once; false when it was already set.
    bool Complete(std::optional<Stored<T>> v, std::exception_ptr e) {
        std::vector<std::function<void()>> run;
        {
            std::lock_guard lock(mutex);
            if (done) return false;
            done = true;
            value = std::move(v);
            error = e;
            run.swap(continuations);
        }
        DispatchContinuations(run);
        return true;
    }
    // False when already done (the caller continues at once).
    bool AddContinuation(std::function<void()> fn) {
        std::lock_guard lock(mutex);
        if (done) return false;
        continuations.push_back(std::move(fn));
        return true;
    }
    bool IsDone() {
        std::lock_guard lock(mutex);
        return done;
    }
};

template <class T, class State>
struct PromiseResult {
    std::shared_ptr<State> state = std::make_shared<State>();
    std::optional<Stored<T>> result;
    void return_value(T v) { result.emplace(std::move(v)); }
};
template <class State>
struct PromiseResult<void, State> {
    std::shared_ptr<State> state = std::make_shared<State>();
    std::optional<std::monostate> result;
    void return_void() { result.emplace(); }
};

}  // namespace detail

// An asynchronous result. A coroutine Task runs when it is first awaited or started (Start,
// FireAndForget); a Task from a TaskCompletionSource completes when the source is set. Awaiting
// a completed task continues at once; completion on the main thread resumes awaiters inline.
template <class T = void>
class [[nodiscard]] Task {
public:
    using State = detail::TaskState<T>;

    struct promise_type : detail::PromiseResult<T, State> {
        std::exception_ptr error;
        uint64_t frameId = detail::TaskFrames::Add(std::coroutine_handle<promise_type>::from_promise(*this));
        promise_type() = default;
        promise_type(const promise_type&) = delete;
        ~promise_type() { detail::TaskFrames::Remove(frameId); }
        Task get_return_object() {
            return Task(this->state, std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto state = h.promise().state;
                auto result = std::move(h.promise().result);
                auto error = h.promise().error;
                h.destroy();
                state->Complete(std::move(result), error);
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void unhandled_exception() { error = std::current_exception(); }
    };

    Task() = default;
    explicit Task(std::shared_ptr<State> s) : _state(std::move(s)) {}
    Task(Task&& o) noexcept : _state(std::move(o._state)), _handle(std::exchange(o._handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Drop();
            _state = std::move(o._state);
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    ~Task() { Drop(); }

    bool IsValid() const { return static_cast<bool>(_state); }
    Task& Start() {
        if (_handle) {
            auto h = std::exchange(_handle, {});
            detail::TaskFrames::MarkStarted(h.promise().frameId);
            h.resume();
        }
        return *this;
    }
    bool IsCompleted() const { return _state && _state->IsDone(); }
    bool IsFaulted() const {
        if (!IsCompleted()) return false;
        std::lock_guard lock(_state->mutex);
        return static_cast<bool>(_state->error);
    }
    std::exception_ptr Exception() const {
        if (!IsCompleted()) return nullptr;
        std::lock_guard lock(_state->mutex);
        return _state->error;
    }
    // The result of a completed task; rethrows its fault.
    auto Result() const {
        if (!IsCompleted()) throw std::logic_error("Task result read before completion");
        std::lock_guard lock(_state->mutex);
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (!std::is_void_v<T>) return *_state->value;
    }
    // Calls fn on the main thread when the task completes (at once if it has); starts the task.
    void OnCompleted(std::function<void()> fn) {
        if (!_state->AddContinuation(fn)) fn();
        Start();
    }
    std::shared_ptr<State> GetState() const { return _state; }

    static Task FromResult(detail::Stored<T> v) {
        auto s = std::make_shared<State>();
        s->done = true;
        s->value.emplace(std::move(v));
        return Task(s);
    }
    static Task FromException(std::exception_ptr e) {
        auto s = std::make_shared<State>();
        s->done = true;
        s->error = e;
        return Task(s);
    }

    struct Awaiter {
        Task& task;
        bool await_ready() {
            task.Start();
            return task._state->IsDone();
        }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> h) {
            if constexpr (std::is_same_v<P, Routine::promise_type>) {
                uint64_t rid = h.promise().routineId;
                return task._state->AddContinuation([rid, h] { ResumeRoutineContinuation(rid, h); });
            } else {
                uint64_t fid = h.promise().frameId;
                return task._state->AddContinuation([fid, h] { detail::TaskFrames::Resume(fid, h); });
            }
        }
        auto await_resume() {
            std::lock_guard lock(task._state->mutex);
            if (task._state->error) std::rethrow_exception(task._state->error);
            if constexpr (!std::is_void_v<T>) return *task._state->value;
        }
    };
    Awaiter operator co_await() & { return Awaiter{*this}; }
    Awaiter operator co_await() && { return Awaiter{*this}; }

    static void ResumeRoutineContinuation(uint64_t routineId, std::coroutine_handle<> h);

private:
    Task(std::shared_ptr<State> s, std::coroutine_handle<promise_type> h) : _state(std::move(s)), _handle(h) {}
    void Drop() {
        if (_handle) std::exchange(_handle, {}).destroy();  // never started
    }
    std::shared_ptr<State> _state;
    std::coroutine_handle<promise_type> _handle;
};

void ResumeRoutineFromTask(uint64_t routineId, std::coroutine_handle<> h);

template <class T>
void Task<T>::ResumeRoutineContinuation(uint64_t routineId, std::coroutine_handle<> h) {
    ResumeRoutineFromTask(routineId, h);
}

// The producer side of a Task.
template <class T = void>
class TaskCompletionSource {
public:
    using State = detail::TaskState<T>;
    TaskCompletionSource() : _state(std::make_shared<State>()) {}

    Task<T> GetTask() const { return Task<T>(_state); }
    bool IsCompleted() const { return _state->IsDone(); }

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U v) { return _state->Complete(std::optional<detail::Stored<T>>(std::move(v)), nullptr); }
    template <class U = T>
        requires std::is_void_v<U>
    bool TrySetResult() { return _state->Complete(std::optional<std::monostate>(std::monostate{}), nullptr); }
    bool TrySetException(std::exception_ptr e) { return _state->Complete(std::nullopt, e); }

    template <class U = T>
        requires(!std::is_void_v<U>)
    void SetResult(U v) {
        if (!TrySetResult(std::move(v))) throw std::logic_error("An attempt was made to transition a task to a final state when it had already completed.");
    }
    template <class U = T>
        requires std::is_void_v<U>
    void SetResult() {
        if (!TrySetResult()) throw std::logic_error("An attempt was made to transition a task to a final state when it had already completed.");
    }
    void SetException(std::exception_ptr e) {
        if (!TrySetException(e)) throw std::logic_error("An attempt was made to transition a task to a final state when it had already completed.");
    }

private:
    std::shared_ptr<State> _state;
};

// Starts the task and forgets it; a fault is logged as an error naming what it was.
void FireAndForget(Task<void> task, std::string what);

// A task that completes after the given real seconds (a later turn of the main loop even for 0).
Task<void> DelayRealtime(double seconds);

// Completes when every task has completed (faults are left in the tasks).
Task<void> WhenAll(std::vector<Task<void>*> tasks);

}  // namespace engine
