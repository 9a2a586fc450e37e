/*
 * Backs the frame host interface with the engine: subscribers attach to the service's own events,
 * and delayed calls are tracked until they fire or are cancelled. Initialize has to run before
 * StartRoutine can work, because routines need the host it creates.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "engine/Scheduler.h"
#include "framework/core/CoreService.h"
#include "framework/core/services/FrameHost.h"
#include "framework/core/services/IFrameHostService.h"

namespace Strova {

// Forwards the engine's frame and app events, runs routines on a host object in the Core scene
// and schedules delayed calls on the engine's timers (scaled or real time).
class FrameHostService : public CoreService, public virtual IFrameHostService {
public:
    static constexpr const char* HostObjectName = "FrameHostService";

    FrameHostService() = default;
    // Engine handlers and timer callbacks capture this, so a copy would hold keys to subscriptions
    // that still point at the original.
    FrameHostService(const FrameHostService&) = delete;
    FrameHostService& operator=(const FrameHostService&) = delete;

    void Initialize() override;
    void Deinitialize() override;

    engine::Event<>& FrameUpdated() override { return _frameUpdated; }
    engine::Event<>& LateFrameUpdated() override { return _lateFrameUpdated; }
    engine::Event<bool>& AppPaused() override { return _appPaused; }
    engine::Event<bool>& AppFocused() override { return _appFocused; }
    engine::Event<>& AppQuitting() override { return _appQuitting; }
    engine::Event<>& HostDisabled() override { return _hostDisabled; }

    engine::RoutineHandle StartRoutine(engine::Routine routine, Callback onCompleted = {}) override;
    void StopRoutine(engine::RoutineHandle handle) override;

    FrameHost* Host() const { return _host.Get(); }
    size_t PendingInvokes() const { return _invokes.size(); }

protected:
    engine::EventKey Schedule(engine::EventKey key, Callback callback, double seconds, bool realtime) override;
    void Cancel(const engine::EventKey& key) override;

private:
    struct Invoke {
        // Several entries may share this key, and Cancel removes them all; the id singles out one
        // entry.
        engine::EventKey key;
        uint64_t id;
        engine::TimerId timer;
    };
    void Fired(uint64_t id);

    engine::Event<> _frameUpdated, _lateFrameUpdated, _appQuitting, _hostDisabled;
    engine::Event<bool> _appPaused, _appFocused;
    // Deinitialize resets it, so code using the host checks Get() for null first.
    engine::Ref<FrameHost> _host;
    std::vector<Invoke> _invokes;
    uint64_t _nextInvoke = 1;
    // The keys the engine's events returned, kept so that Deinitialize removes exactly these
    // handlers.
    engine::EventKey _onFrame, _onLateFrame, _onPause, _onFocus, _onQuit;
};

}  // namespace Strova
