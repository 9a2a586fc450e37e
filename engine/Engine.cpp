/*
 * Runs the engine's lifetime and its frame loop. Step advances the clock, delivers what the Send
 * and Post calls queued, starts new components, and then takes the subsystems and component
 * callbacks through a fixed sequence that ends with destroys and rendering. Components are held as
 * raw pointers, in a list of all of them and in one sorted list per update phase. Callbacks may
 * change these lists while they are being walked, so leavers turn into null holes that
 * CompactComponents closes at the end of the frame. Only the inbound queues are guarded by a
 * mutex.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/AppPaths.h"
#include "engine/AssetBundle.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/CallbackGuard.h"
#include "engine/Cameras.h"
#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/FileIO.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/MainThread.h"
#include "engine/Physics.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SaveStore.h"
#include "engine/Scenes.h"
#include "engine/Scheduler.h"
#include "engine/SystemWallClock.h"
#include "engine/Task.h"
#include "engine/Tweens.h"
#include "engine/UI.h"
#include "engine/WallClock.h"

namespace engine {

Engine& Engine::NoEngine() { throw std::logic_error("no engine is running"); }

Engine::Engine(EngineConfig config)
    : _config(std::move(config)), _clock(_config.frameMicros, _config.fixedMicros) {
    // Engines nest like a stack: the destructor puts the previous one back, so they must be
    // destroyed in reverse order of creation.
    _previous = _current;
    // Set before the subsystems are built, so Current() already works inside their constructors,
    // but a getter is usable only once its member has been made below.
    _current = this;
    MainThread::BindToCurrentThread();
    _layers = std::make_unique<Layers>();
    _random = std::make_unique<Random>(_config.seed);
    // The system time is read once, here; from then on the clock is given this engine's unscaled
    // time through the callback.
    _wallClock = std::make_unique<SimulatedWallClock>(SystemWallClock().NowLocal(), [this] { return _clock.UnscaledMicros(); });
    _paths = std::make_unique<AppPaths>(_config.dataDir, _config.resourcesDir, _config.cacheDir);
    // Writes a crash cut short leave their temporary files behind; the real files are intact.
    RemoveLeftoverTempFiles(_config.dataDir);
    // An empty dataDir must stay an empty path: joined with the file name it would become a
    // relative path in the working directory.
    _preferences = std::make_unique<Preferences>(_config.dataDir.empty() ? std::filesystem::path()
                                                                         : _config.dataDir / Preferences::FileName);
    _saves = std::make_unique<SaveStore>(_config.dataDir);
    _resources = std::make_unique<Resources>(_config.resourcesDir);
    _scheduler = std::make_unique<Scheduler>(_clock);
    _input = std::make_unique<Input>();
    _physics = std::make_unique<Physics>();
    _tweens = std::make_unique<Tweens>();
    _animation = std::make_unique<Animation>();
    _audio = std::make_unique<Audio>();
    _cameras = std::make_unique<Cameras>();
    _scenes = std::make_unique<Scenes>();
}

Engine::~Engine() {
    // Contents go first, while every subsystem still exists, so code run by their destruction can
    // still reach the others.
    _scenes->DestroyAll();
    _tweens->Clear();
    _scheduler->Clear();
    MainThread::Clear();
    detail::TaskFrames::DestroyStarted();
    AssetBundle::UnloadAllAssetBundles(true);  // bundles loaded in this run end with it
    // Reset by hand rather than left to member destruction: _components and the phase lists are
    // declared after _scenes and would otherwise be gone before it, and _current must still point
    // here.
    _backend.reset();
    _scenes.reset();
    _cameras.reset();
    _audio.reset();
    _animation.reset();
    _tweens.reset();
    _physics.reset();
    _input.reset();
    _scheduler.reset();
    WaitForFileWrites();  // what was saved is on disk before the engine is gone
    _current = _previous;
}

// Null is allowed and means headless: Step checks the pointer before each use.
void Engine::SetBackend(std::unique_ptr<IBackend> backend) { _backend = std::move(backend); }
void Engine::SetWallClock(std::unique_ptr<IWallClock> clock) { _wallClock = std::move(clock); }

// _slot is the current index and changes on compaction; _order never changes and is what keeps the
// phase lists sorted. The pointer is not owned, so the component must unregister before it dies.
void Engine::RegisterComponent(Component& c) {
    c._slot = _components.size();
    c._order = _nextOrder++;
    _components.push_back(&c);
}

// Leaves nulls instead of erasing, because a pass or an event may be walking these lists by index.
// A second call finds _slot at its maximum value and changes nothing.
void Engine::UnregisterComponent(Component& c) {
    if (c._slot < _components.size() && _components[c._slot] == &c) {
        _components[c._slot] = nullptr;
        ++_componentHoles;
    }
    c._slot = static_cast<size_t>(-1);
    if (c._running) {
        c._running = false;
        SetRunning(c, false);
    }
    for (auto& p : _pendingStart)
        if (p == &c) p = nullptr;
}

// Duplicates are harmless, as RunStarts skips a component that has already started. One queued
// during RunStarts waits for the next frame.
void Engine::QueueStart(Component& c) { _pendingStart.push_back(&c); }

void Engine::SetRunning(Component& c, bool running) {
    for (int p = 0; p < 3; ++p) {
        auto& list = _phaseLists[p];
        // The search works across holes too, since an emptied Runner keeps its order.
        auto at = std::lower_bound(list.begin(), list.end(), c._order,
                                   [](const Runner& r, uint64_t order) { return r.order < order; });
        bool placed = at != list.end() && at->order == c._order;
        if (!running) {
            if (placed && at->component == &c) {
                at->component = nullptr;
                ++_phaseHoles[p];
            }
            continue;
        }
        // The component was already found not to implement this phase, so it gets no place in it.
        if (c._unusedPhases & (1u << p)) continue;
        if (placed) {
            if (!at->component) --_phaseHoles[p];
            at->component = &c;  // back in its place
            continue;
        }
        // Taken before the insert, which may reallocate and invalidate the iterator.
        size_t index = static_cast<size_t>(at - list.begin());
        list.insert(at, Runner{c._order, &c});
        // Joining before the running place: that place moved one on, and this pass has passed it.
        if (_phaseRunning[p] && index <= _phaseCursor[p]) ++_phaseCursor[p];
    }
}

template <class F>
void Engine::ForEachRunning(Phase phase, F&& f) {
    // A component that starts running during the pass runs in it when its place comes after the
    // one being run. A component whose base callback ran (it does not implement the phase)
    // leaves the list right after.
    auto& list = _phaseLists[phase];
    const unsigned bit = 1u << phase;
    // A reference to the member, so SetRunning can shift the loop position from within a callback.
    // Passes of the same phase therefore must not nest: a callback must not call Step.
    size_t& i = _phaseCursor[phase];
    _phaseRunning[phase] = true;
    constexpr size_t Ahead = 4;  // components are scattered in memory: ask for the next ones early
    for (i = 0; i < list.size(); ++i) {
        // The pointer may be null here; a prefetch does not fault on a bad address.
        if (i + Ahead < list.size()) __builtin_prefetch(list[i + Ahead].component);
        Component* c = list[i].component;
        if (!c) continue;
        // The callback may grow the list, so it is indexed afresh afterwards and no iterator or
        // element reference is held across the call.
        f(*c);
        // Read only while it is still in its place: the callback may have destroyed it.
        if (list[i].component == c && (c->_unusedPhases & bit)) {
            list[i].component = nullptr;
            ++_phaseHoles[phase];
        }
    }
    _phaseRunning[phase] = false;
}

// Call it only when no pass is running, since it moves entries without adjusting any cursor.
void Engine::CompactComponents() {
    // At most half holes: the passes over a list stay within twice its live length.
    if (_componentHoles > 64 && _componentHoles * 2 > _components.size()) {
        size_t out = 0;
        for (Component* c : _components) {
            if (!c) continue;
            // UnregisterComponent finds the component through _slot, so it has to follow the move.
            c->_slot = out;
            _components[out++] = c;
        }
        _components.resize(out);
        _componentHoles = 0;
    }
    for (int p = 0; p < 3; ++p) {
        auto& list = _phaseLists[p];
        // Of 30 places, 17 holes are closed (34 > 30), while 15 are left alone because of the
        // floor of 16.
        if (_phaseHoles[p] <= 16 || _phaseHoles[p] * 2 <= list.size()) continue;
        // remove_if keeps the remaining order, which the binary search in SetRunning relies on. A
        // component that lost its place here is inserted again by its _order.
        list.erase(std::remove_if(list.begin(), list.end(), [](const Runner& r) { return !r.component; }), list.end());
        _phaseHoles[p] = 0;
    }
}

void Engine::PostMessage(std::string objectName, std::string method, std::string argument) {
    // Only queues; the object is looked up by name at delivery, so it may be created in the
    // meantime.
    std::lock_guard lock(_inboundMutex);
    _messages.push_back({std::move(objectName), std::move(method), std::move(argument)});
}

void Engine::SendAppPause(bool paused) {
    std::lock_guard lock(_inboundMutex);
    _appEvents.push_back({AppEvent::Pause, paused});
}
void Engine::SendAppFocus(bool focused) {
    std::lock_guard lock(_inboundMutex);
    _appEvents.push_back({AppEvent::Focus, focused});
}
void Engine::SendQuit() {
    // QuitRequested() turns true only when the event is delivered, not here.
    std::lock_guard lock(_inboundMutex);
    _appEvents.push_back({AppEvent::Quit, true});
}

// All messages go out before any app event, whichever was queued first; each queue keeps its own
// order.
void Engine::DeliverInbound() {
    std::vector<Message> messages;
    std::vector<AppEvent> events;
    {
        // Swapped out so that handlers run without the lock: they may post again without deadlock,
        // and what they post arrives next frame.
        std::lock_guard lock(_inboundMutex);
        messages.swap(_messages);
        events.swap(_appEvents);
    }
    for (auto& m : messages) {
        SceneObject* target = _scenes->FindByName(m.object);
        if (!target) {
            Console::Info("Message " + m.method + " dropped: no object named '" + m.object + "'");
            continue;
        }
        bool handled = false;
        // The size is read again each time because a handler may add components. The first
        // component that handles the message ends the search.
        for (size_t i = 0; i < target->Components().size() && !handled; ++i) {
            Component* c = target->Components()[i].get();
            if (c->IsLive() && c->_woken)
                GuardCallback(*c, "OnMessage", [&] { handled = c->InvokeMessage(m.method, m.argument); });
        }
        if (!handled) Console::Warning("Message " + m.method + " has no receiver on '" + m.object + "'", target);
    }
    for (auto& e : events) {
        auto notifyAll = [&](auto&& call) {
            // The count is fixed up front, so components registered by a handler do not hear this
            // event.
            for (size_t i = 0, n = _components.size(); i < n; ++i) {
                Component* c = _components[i];
                if (c && c->_woken && !c->_destroyPending && c->IsActiveAndEnabled()) call(*c);
            }
        };
        switch (e.kind) {
            case AppEvent::Pause:
                // Set before the callbacks so that IsPaused() already answers correctly in them.
                // Step does not look at it, so frames keep running.
                _paused = e.value;
                notifyAll([&](Component& c) { GuardCallback(c, "OnAppPause", [&] { c.OnAppPause(e.value); }); });
                AppPaused.Raise(e.value);
                _preferences->Save();  // after everyone had their say; the app may die in the background
                break;
            case AppEvent::Focus:
                notifyAll([&](Component& c) { GuardCallback(c, "OnAppFocus", [&] { c.OnAppFocus(e.value); }); });
                AppFocused.Raise(e.value);
                break;
            case AppEvent::Quit:
                // A closed window may send a quit every frame; only the first is announced.
                if (_quitRequested) break;
                _quitRequested = true;
                notifyAll([&](Component& c) { GuardCallback(c, "OnAppQuit", [&] { c.OnAppQuit(); }); });
                AppQuitting.Raise();
                _preferences->Save();
                break;
        }
    }
    // Comes before RunStarts, so starts queued by a finished load run in this same frame.
    _scenes->FinishPendingLoads();
}

void Engine::RunStarts() {
    std::vector<Component*> batch;
    batch.swap(_pendingStart);
    for (Component* c : batch) {
        if (!c) continue;
        // Cleared even if the component is skipped below, so that it can be queued again once it
        // is active.
        c->_startQueued = false;
        if (c->_started || c->_destroyPending || !c->IsActiveAndEnabled()) continue;
        // Set before RefreshRunning, as only a started component counts as running, and before
        // OnStart, so that it cannot be started twice.
        c->_started = true;
        c->RefreshRunning();
        GuardCallback(*c, "OnStart", [c] { c->OnStart(); });
    }
}

void Engine::Step() {
    // 1. clocks and input
    int64_t realMicros = _clock.FrameMicros();
    // realMicros holds the configured frame time unless the backend overwrites it. A quit sent
    // here is delivered later in this same frame.
    if (_backend && !_backend->BeginFrame(realMicros)) SendQuit();
    int steps = _clock.BeginFrame(realMicros);
    _input->BeginFrame();
    // 2. inbound queues
    DeliverInbound();
    // 3. start
    RunStarts();
    // 4. physics
    for (int i = 0; i < steps; ++i) {
        _clock.SetInPhysics(true);
        // Runs before RunStep so that moves asked for in the callbacks belong to this same step.
        ForEachRunning(PhysicsPhase, [](Component& c) { GuardCallback(c, "OnPhysicsStep", [&c] { c.OnPhysicsStep(); }); });
        _physics->RunStep();
        _clock.SetInPhysics(false);
    }
    // 5. UI pointer (presses, joystick drags, clicks on release), frame updates, the main-thread queue
    UI::ProcessPointer();
    ForEachRunning(FramePhase, [](Component& c) { GuardCallback(c, "OnFrame", [&c] { c.OnFrame(); }); });
    FrameUpdated.Raise();
    MainThread::Pump();
    // 6. routines and timers
    _scheduler->RunFramePhase();
    // 7. tweens
    _tweens->Update(_clock.DeltaTime(), _clock.UnscaledDeltaTime());
    // 8. animation and audio models
    _animation->Update(_clock.DeltaTime(), _clock.UnscaledDeltaTime());
    // Gets only unscaled time, so slowing or stopping game time does not affect it.
    _audio->Update(_clock.UnscaledDeltaTime());
    // 9. late updates
    ForEachRunning(LatePhase, [](Component& c) { GuardCallback(c, "OnLateFrame", [&c] { c.OnLateFrame(); }); });
    LateFrameUpdated.Raise();
    // 10. cameras and visibility
    _cameras->Resolve();
    // 11. end of frame
    _scheduler->RunEndOfFrame();
    // 12. deferred destroys
    _scenes->RunDestroys();
    // After the destroys, so the holes they leave count, and with no pass running.
    CompactComponents();
    FrameEnded.Raise();
    if (_backend) _backend->Render();
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

bool Engine::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    // A last check, so a condition met by the final frame still counts.
    return pred();
}

void Engine::AdvanceSeconds(double seconds) {
    // Rounded to the nearest microsecond. Whole frames are run, so the target may be overshot: 0.1
    // s is 100000, which takes six frames of 16667 and ends at 100002.
    int64_t target = _clock.UnscaledMicros() + static_cast<int64_t>(seconds * 1e6 + 0.5);
    while (_clock.UnscaledMicros() < target) Step();
}

}  // namespace engine
