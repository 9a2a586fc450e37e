/*
 * Re-raises engine events as the service's own, runs routines on a host component and keeps a list
 * of pending timed calls. Initialize creates the host and subscribes; Deinitialize undoes both and
 * cancels the timers, whose callbacks capture this. A timed call enters the list in Schedule and
 * leaves it through Fired or Cancel.
 */
#include "framework/core/services/FrameHostService.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "framework/core/Core.h"
#include "framework/core/utility/ThreadUtility.h"

namespace Strova {

namespace {
// Both parameters are taken by value, so the coroutine's own frame keeps the routine and callback
// alive until it ends.
engine::Routine WithCompletion(engine::Routine routine, std::function<void()> onCompleted) {
    co_await routine;
    if (onCompleted) onCompleted();
}
}  // namespace

void FrameHostService::Initialize() {
    engine::Engine& e = engine::Engine::Current();
    engine::Scenes& scenes = e.GetScenes();
    engine::SceneObject& object = scenes.Create(HostObjectName);
    scenes.MoveToScene(object, Core::Scene());
    FrameHost& host = object.AddComponent<FrameHost>();
    host.onDisabled = [this] { _hostDisabled.Raise(); };
    _host = &host;

    // The engine pumps the main-thread queue right after this event, every frame.
    _onFrame = e.FrameUpdated.Add([this] {
        Utility::ThreadUtility::MarkDispatched();
        _frameUpdated.Raise();
    });
    _onLateFrame = e.LateFrameUpdated.Add(engine::Event<>::Handler([this] { _lateFrameUpdated.Raise(); }));
    _onPause = e.AppPaused.Add([this](bool paused) { _appPaused.Raise(paused); });
    _onFocus = e.AppFocused.Add([this](bool focused) { _appFocused.Raise(focused); });
    _onQuit = e.AppQuitting.Add(engine::Event<>::Handler([this] { _appQuitting.Raise(); }));
    SetIsInitialized(true);
}

void FrameHostService::Deinitialize() {
    if (!engine::Engine::HasCurrent()) return;
    engine::Engine& e = engine::Engine::Current();
    for (const auto& invoke : _invokes) e.GetScheduler().Cancel(invoke.timer);
    _invokes.clear();
    e.FrameUpdated.Remove(_onFrame);
    e.LateFrameUpdated.Remove(_onLateFrame);
    e.AppPaused.Remove(_onPause);
    e.AppFocused.Remove(_onFocus);
    e.AppQuitting.Remove(_onQuit);
    if (FrameHost* host = _host.Get()) {
        // Cleared before the host is destroyed, so an OnDisable during teardown doesn't raise
        // HostDisabled.
        host->onDisabled = nullptr;
        host->StopAllRoutines();
        e.GetScenes().Destroy(host->Owner());
    }
    _host = nullptr;
    SetIsInitialized(false);
}

engine::RoutineHandle FrameHostService::StartRoutine(engine::Routine routine, Callback onCompleted) {
    FrameHost* host = _host.Get();
    // Without a host the routine is dropped: the caller gets an empty handle and onCompleted never
    // runs.
    if (!host) return {};
    if (!onCompleted) return host->StartRoutine(std::move(routine));
    return host->StartRoutine(WithCompletion(std::move(routine), std::move(onCompleted)));
}

void FrameHostService::StopRoutine(engine::RoutineHandle handle) {
    if (FrameHost* host = _host.Get()) host->StopRoutine(handle);
}

engine::EventKey FrameHostService::Schedule(engine::EventKey key, Callback callback, double seconds, bool realtime) {
    // The key comes back even when nothing was scheduled, so holding one doesn't prove that a call
    // is pending.
    if (!callback || !engine::Engine::HasCurrent()) return key;
    // Calls for the same object and method share a key, so each gets its own id: of two such calls
    // with ids 1 and 2, the first to fire removes only its own entry.
    const uint64_t id = _nextInvoke++;
    engine::TimerId timer = engine::Engine::Current().GetScheduler().After(
        seconds,
        [this, id, callback = std::move(callback)] {
            // The entry goes before the callback runs, so the callback can reschedule or cancel
            // the same key without meeting its own spent timer.
            Fired(id);
            callback();
        },
        realtime);
    _invokes.push_back({key, id, timer});
    return key;
}

void FrameHostService::Fired(uint64_t id) {
    std::erase_if(_invokes, [id](const Invoke& i) { return i.id == id; });
}

void FrameHostService::Cancel(const engine::EventKey& key) {
    if (!engine::Engine::HasCurrent()) return;
    auto& scheduler = engine::Engine::Current().GetScheduler();
    std::erase_if(_invokes, [&](const Invoke& i) {
        if (!(i.key == key)) return false;
        scheduler.Cancel(i.timer);
        return true;
    });
}

}  // namespace Strova
