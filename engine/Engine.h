#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {

class Scheduler;
class Scenes;
class Random;
class Layers;
class Physics;
class Tweens;
class Animation;
class Cameras;
class Input;
class Audio;
class Preferences;
class SaveStore;
class Resources;
class AppPaths;
class IWallClock;
class Component;

struct EngineConfig {
    int64_t frameMicros = 16667;   // headless frame: 1/60 s
    int64_t fixedMicros = 20000;   // physics step: 20 ms
    uint64_t seed = 1;
    bool editor = false;           // the engine's editor flag; only tests set it
    std::filesystem::path dataDir;       // persistent data (saves, preferences, cache); empty = in memory
    std::filesystem::path cacheDir;      // the cache; empty = dataDir/cache
    std::filesystem::path resourcesDir;  // app data
    std::string version = "1.0";
    std::string identifier = "com.talvane.popit";
    Vec2 screenSize{1080, 1920};
    float screenDpi = 420;
};

// Supplies real frame time and input, and draws a read-only view; none means headless, where
// real time is simulated by the configured frame time.
class IBackend {
public:
    virtual ~IBackend() = default;
    // Fills the input state for the coming frame; false when the window was closed.
    virtual bool BeginFrame(int64_t& realMicros) = 0;
    virtual void Render() = 0;
};

// The engine: owns every clock, scene and subsystem, and runs frames in a fixed order:
//  1 clocks and input edges        2 inbound: native messages, pause/focus/quit, finished loads
//  3 OnStart                       4 physics steps (OnPhysicsStep, moves, blocking, triggers)
//  5 UI pointer, OnFrame, then the main-thread queue   6 routines and timers   7 tweens
//  8 animation and audio models    9 OnLateFrame    10 cameras and visibility
// 11 end-of-frame routines        12 deferred destroys
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current() { return _current ? *_current : NoEngine(); }
    static bool HasCurrent() { return _current != nullptr; }
    // Unique in the process, unlike the address, which a later engine may reuse.
    uint64_t Serial() const { return _serial; }

    void Step();
    void RunFrames(int frames);
    // Steps until pred is true (checked before each frame); false when maxFrames ran out.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames);
    // Steps frames until the given real seconds have passed.
    void AdvanceSeconds(double seconds);

    // Delivered in the inbound phase of the next frame.
    void SendAppPause(bool paused);
    void SendAppFocus(bool focused);
    void SendQuit();
    bool QuitRequested() const { return _quitRequested; }
    bool IsPaused() const { return _paused; }
    // A message from native code to the named object; any thread; dropped if no such object.
    void PostMessage(std::string objectName, std::string method, std::string argument);

    void SetBackend(std::unique_ptr<IBackend> backend);
    IBackend* GetBackend() const { return _backend.get(); }
    void SetWallClock(std::unique_ptr<IWallClock> clock);

    const EngineConfig& Config() const { return _config; }
    bool IsEditor() const { return _config.editor; }
    void SetEditor(bool editor) { _config.editor = editor; }
    Vec2 ScreenSize() const { return _config.screenSize; }
    void SetScreenSize(Vec2 size) { _config.screenSize = size; }

    Clock& GetClock() { return _clock; }
    Scheduler& GetScheduler() { return *_scheduler; }
    Scenes& GetScenes() { return *_scenes; }
    Random& GetRandom() { return *_random; }
    Layers& GetLayers() { return *_layers; }
    Physics& GetPhysics() { return *_physics; }
    Tweens& GetTweens() { return *_tweens; }
    Animation& GetAnimation() { return *_animation; }
    Cameras& GetCameras() { return *_cameras; }
    Input& GetInput() { return *_input; }
    Audio& GetAudio() { return *_audio; }
    Preferences& GetPreferences() { return *_preferences; }
    SaveStore& GetSaves() { return *_saves; }
    Resources& GetResources() { return *_resources; }
    AppPaths& GetPaths() { return *_paths; }
    IWallClock& GetWallClock() { return *_wallClock; }

    Event<bool> AppPaused;       // after the components heard it
    Event<bool> AppFocused;
    Event<> AppQuitting;
    Event<> FrameUpdated;        // after every OnFrame (before the main-thread queue)
    Event<> LateFrameUpdated;    // after every OnLateFrame
    Event<> FrameEnded;          // after the deferred destroys

    // Scenes and components report here.
    void RegisterComponent(Component& c);
    void UnregisterComponent(Component& c);
    void QueueStart(Component& c);
    // A component started running (started, enabled, active, not being destroyed) or stopped.
    void SetRunning(Component& c, bool running);

private:
    void DeliverInbound();
    void RunStarts();
    void CompactComponents();
    enum Phase { PhysicsPhase = 0, FramePhase = 1, LatePhase = 2 };
    template <class F> void ForEachRunning(Phase phase, F&& f);

    EngineConfig _config;
    Clock _clock;
    std::unique_ptr<Layers> _layers;
    std::unique_ptr<Random> _random;
    std::unique_ptr<IWallClock> _wallClock;
    std::unique_ptr<AppPaths> _paths;
    std::unique_ptr<Preferences> _preferences;
    std::unique_ptr<SaveStore> _saves;
    std::unique_ptr<Resources> _resources;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<Input> _input;
    std::unique_ptr<Physics> _physics;
    std::unique_ptr<Tweens> _tweens;
    std::unique_ptr<Animation> _animation;
    std::unique_ptr<Audio> _audio;
    std::unique_ptr<Cameras> _cameras;
    std::unique_ptr<Scenes> _scenes;
    std::unique_ptr<IBackend> _backend;

    std::vector<Component*> _components;  // creation order; null where destroyed
    // Per update phase, the running components that may implement it, in creation order. A
    // component leaves its place empty (null) when it stops running or turns out not to
    // implement the phase; the places are closed at the end of the frame.
    struct Runner {
        uint64_t order;
        Component* component;
    };
    std::vector<Runner> _phaseLists[3];
    size_t _phaseCursor[3] = {0, 0, 0};  // the place being run while a phase runs
    bool _phaseRunning[3] = {false, false, false};
    uint64_t _nextOrder = 0;
    std::vector<Component*> _pendingStart;
    // Holes are closed once they are a good part of their list, so a frame costs what changed
    // rather than a pass over every component.
    size_t _componentHoles = 0;
    size_t _phaseHoles[3] = {0, 0, 0};

    struct AppEvent {
        enum Kind { Pause, Focus, Quit } kind;
        bool value;
    };
    struct Message {
        std::string object, method, argument;
    };
    std::mutex _inboundMutex;
    std::vector<AppEvent> _appEvents;
    std::vector<Message> _messages;
    bool _quitRequested = false;
    bool _paused = false;
    Engine* _previous = nullptr;
    const uint64_t _serial = ++_engines;
    static inline Engine* _current = nullptr;
    static inline std::atomic<uint64_t> _engines{0};
    [[noreturn]] static Engine& NoEngine();
};

}  // namespace engine
