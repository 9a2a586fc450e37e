#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/ScriptCommands.h"
#include "engine/DateTime.h"

class Script;

// Drives the engine frame by frame: the script's commands at their times, pause as a backgrounded
// app (no frames, time still passes), and the quit notification with one more frame at the end.
// Script time is real time: simulated headless, measured with a window; it keeps running while the
// app is paused, unlike the engine's clocks. A run can go on in another engine (a reset of the
// game's progress starts one): the script, real time and the wall clock carry on there.
class Runner : public ScriptHost {
public:
    // Installs a wall clock that starts at `now` and advances with the runner's real time.
    Runner(engine::Engine& engine, engine::DateTime now, const Script* script, const ScriptCommands& commands,
           std::optional<double> seconds);

    // What passes while suspended. Headless: one frame of simulated time. The window pumps its events
    // and reports the real time spent; false when it was closed.
    void SetIdle(std::function<bool(int64_t& realMicros)> idle) { _idle = std::move(idle); }

    // Asked after every command and frame: true ends the run early for a restart (no quit is sent).
    void SetRestartCheck(std::function<bool()> check) { _restartWanted = std::move(check); }

    enum class Ending { Over, Restart };
    // Until the seconds are over, the script quits, the backend closes or Stop is called (Over:
    // the quit was delivered), or the restart check says so (Restart).
    Ending Run();
    // Before the engine ends: keeps the wall clock's reading to go on from.
    void Detach();
    // Goes on in another engine, its wall clock starting where the last one stood, in the foreground.
    void Attach(engine::Engine& engine);
    int64_t RealMicros() const { return *_realMicros; }

    // Async-signal-safe: the run ends at the next frame, with the usual quit notification.
    static void Stop();
    // The window lost (true) or regained (false) the focus; safe inside a frame, acted on between
    // frames. Regaining it resumes only a pause that losing it caused. The app hears the focus
    // in a phone's order: lost before the pause, regained after the resume.
    void RequestBackground(bool background) { _backgroundRequest = background; }

    engine::Engine& GetEngine() override { return *_engine; }
    void Pause() override;
    void Resume() override;
    bool IsSuspended() const override { return _suspended; }
    void Quit() override { _quitAsked = true; }

private:
    void RunDueCommands();
    void HandleBackgroundRequest();
    void Frame();

    void InstallWallClock(engine::DateTime now);

    engine::Engine* _engine;
    const Script* _script;
    const ScriptCommands& _commands;
    std::optional<double> _seconds;
    std::shared_ptr<int64_t> _realMicros = std::make_shared<int64_t>(0);  // shared with the wall clock
    std::function<bool(int64_t&)> _idle;
    std::function<bool()> _restartWanted;
    engine::DateTime _resumeAt;
    size_t _nextLine = 0;
    bool _suspended = false;
    std::optional<bool> _backgroundRequest;
    bool _backgroundedByWindow = false;
    bool _quitAsked = false;
};
