#pragma once
#include <atomic>
#include <cstring>
#include <functional>
#include <type_traits>

#include "engine/Event.h"
#include "engine/Routine.h"
#include "framework/core/ICoreService.h"

namespace Strova {

// The framework's host for per-frame work: the engine's frame and app events, routines, and
// delayed calls that can be cancelled by the callback that was scheduled (the same object and
// member function, the same free function, or the key a std::function call returned).
class IFrameHostService : public virtual ICoreService {
public:
    using Callback = std::function<void()>;

    virtual engine::Event<>& FrameUpdated() = 0;      // every frame
    virtual engine::Event<>& LateFrameUpdated() = 0;  // after every frame's updates
    virtual engine::Event<bool>& AppPaused() = 0;
    virtual engine::Event<bool>& AppFocused() = 0;
    virtual engine::Event<>& AppQuitting() = 0;
    virtual engine::Event<>& HostDisabled() = 0;

    // A routine stepped by the frame host; onCompleted runs when it ends (not when stopped).
    virtual engine::RoutineHandle StartRoutine(engine::Routine routine, Callback onCompleted = {}) = 0;
    virtual void StopRoutine(engine::RoutineHandle handle) = 0;

    engine::EventKey InvokeAfter(Callback callback, double seconds) { return Schedule(NewKey(), std::move(callback), seconds, false); }
    engine::EventKey InvokeAfterRealtime(Callback callback, double seconds) {
        return Schedule(NewKey(), std::move(callback), seconds, true);
    }
    template <class T>
    engine::EventKey InvokeAfter(T* target, void (T::*method)(), double seconds) {
        return Schedule(KeyOf(target, method), [target, method] { (target->*method)(); }, seconds, false);
    }
    template <class T>
    engine::EventKey InvokeAfterRealtime(T* target, void (T::*method)(), double seconds) {
        return Schedule(KeyOf(target, method), [target, method] { (target->*method)(); }, seconds, true);
    }
    template <class F>
        requires std::is_function_v<F>
    engine::EventKey InvokeAfter(F* function, double seconds) {
        return Schedule(KeyOf(function), function, seconds, false);
    }
    template <class F>
        requires std::is_function_v<F>
    engine::EventKey InvokeAfterRealtime(F* function, double seconds) {
        return Schedule(KeyOf(function), function, seconds, true);
    }

    // Cancels every pending call scheduled with that callback.
    void CancelInvokeAfter(const engine::EventKey& key) { Cancel(key); }
    template <class T>
    void CancelInvokeAfter(T* target, void (T::*method)()) { Cancel(KeyOf(target, method)); }
    template <class F>
        requires std::is_function_v<F>
    void CancelInvokeAfter(F* function) { Cancel(KeyOf(function)); }

protected:
    virtual engine::EventKey Schedule(engine::EventKey key, Callback callback, double seconds, bool realtime) = 0;
    virtual void Cancel(const engine::EventKey& key) = 0;

private:
    static engine::EventKey NewKey() {
        static std::atomic<uint64_t> next{1};
        engine::EventKey key;
        key.id = next.fetch_add(1);
        return key;
    }
    template <class T>
    static engine::EventKey KeyOf(T* target, void (T::*method)()) {
        static_assert(sizeof(method) <= sizeof(engine::EventKey::op));
        engine::EventKey key;
        key.target = target;
        std::memcpy(key.op, &method, sizeof method);
        return key;
    }
    template <class F>
    static engine::EventKey KeyOf(F* function) {
        engine::EventKey key;
        std::memcpy(key.op, &function, sizeof function);
        return key;
    }
};

}  // namespace Strova
