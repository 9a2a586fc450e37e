#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class AsyncOperation;

// Identifies a started routine; it does not own it. Stays set after the routine ends or is
// stopped (IsRunning turns false).
struct RoutineHandle {
    uint64_t id = 0;
    bool IsRunning() const;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A routine: a coroutine owned by a component that waits with co_await on NextFrame(),
// WaitSeconds(s), WaitRealSeconds(s), EndOfFrame(), WaitUntil(pred), WaitFor(op) or another
// Routine (which then runs as a nested step of this one). Keep each co_await a plain statement.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        uint64_t routineId = 0;
        std::coroutine_handle<> parent;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto p = h.promise().parent;
                return p ? p : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() {
        if (_h) _h.destroy();
    }
    Handle Release() { return std::exchange(_h, {}); }
    bool Valid() const { return static_cast<bool>(_h); }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
        _h.promise().parent = parent;
        if constexpr (std::is_same_v<P, promise_type>) _h.promise().routineId = parent.promise().routineId;
        return _h;
    }
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : _h(h) {}
    Handle _h;
};

enum class WaitKind { NextFrame, Seconds, RealSeconds, Until, Operation, EndOfFrame };

// Registers the awaiting coroutine with the engine's scheduler (main thread only).
void RegisterWait(WaitKind kind, double seconds, std::function<bool()> predicate,
                  std::shared_ptr<AsyncOperation> op, std::coroutine_handle<> h, uint64_t routineId);

struct WaitAwaiter {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> op;

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        uint64_t rid = 0;
        if constexpr (std::is_same_v<P, Routine::promise_type>) rid = h.promise().routineId;
        RegisterWait(kind, seconds, predicate, op, h, rid);
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}, {}}; }
// Scaled game time: resumes at the first routine phase where the scaled time since the wait
// began reaches the duration (frozen at time scale 0).
inline WaitAwaiter WaitSeconds(double s) { return {WaitKind::Seconds, s, {}, {}}; }
inline WaitAwaiter WaitRealSeconds(double s) { return {WaitKind::RealSeconds, s, {}, {}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred), {}}; }
inline WaitAwaiter WaitWhile(std::function<bool()> pred) {
    return {WaitKind::Until, 0, [p = std::move(pred)] { return !p(); }, {}};
}
inline WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> op) { return {WaitKind::Operation, 0, {}, std::move(op)}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}, {}}; }

}  // namespace engine
