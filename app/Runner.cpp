#include "app/Runner.h"

#include <cmath>
#include <csignal>

#include "app/Script.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/WallClock.h"
#include "engine/WorkInFlight.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
}

void Runner::Stop() { stopRequested = 1; }

Runner::Runner(engine::Engine& engine, engine::DateTime now, const Script* script, const ScriptCommands& commands,
               std::optional<double> seconds)
    : _engine(&engine), _script(script), _commands(commands), _seconds(seconds) {
    stopRequested = 0;
    InstallWallClock(now);
    int64_t frame = _engine->GetClock().FrameMicros();
    _idle = [frame](int64_t& micros) {
        micros = frame;
        return true;
    };
}

void Runner::InstallWallClock(engine::DateTime now) {
    std::shared_ptr<int64_t> real = _realMicros;
    const int64_t from = *real;
    _engine->SetWallClock(std::make_unique<engine::SimulatedWallClock>(now, [real, from] { return *real - from; }));
}

void Runner::Detach() { _resumeAt = _engine->GetWallClock().NowLocal(); }

void Runner::Attach(engine::Engine& engine) {
    _engine = &engine;
    _suspended = false;
    _backgroundedByWindow = false;
    _backgroundRequest.reset();
    InstallWallClock(_resumeAt);
}

void Runner::Pause() {
    if (_suspended) return;
    // The frame that delivers the pause runs at once, so commands after it (a sleep) happen to a
    // backgrounded app. As on a phone, the focus goes first.
    _engine->SendAppFocus(false);
    _engine->SendAppPause(true);
    Frame();
    _suspended = true;
}

void Runner::Resume() {
    if (!_suspended) {
        engine::Console::Warning("resume: the app is not paused");
        return;
    }
    _suspended = false;
    _engine->SendAppPause(false);
    _engine->SendAppFocus(true);
}

void Runner::HandleBackgroundRequest() {
    if (!_backgroundRequest) return;
    bool background = *_backgroundRequest;
    _backgroundRequest.reset();
    if (background && !_suspended) {
        Pause();
        _backgroundedByWindow = true;
    } else if (!background && _backgroundedByWindow) {
        _backgroundedByWindow = false;
        if (_suspended) Resume();
    } else {
        // Paused by the script: the focus alone changes.
        _engine->SendAppFocus(!background);
    }
}

void Runner::RunDueCommands() {
    if (!_script) return;
    const auto& lines = _script->Lines();
    while (_nextLine < lines.size() && std::llround(lines[_nextLine].t * 1e6) <= *_realMicros) {
        const ScriptLine& line = lines[_nextLine++];
        engine::EventLog::Emit("script", {{"line", line.line}, {"command", line.command}, {"args", line.args}});
        if (const ScriptCommand* c = _commands.Find(line.command)) c->run(*this, ScriptArgs(line.args));
    }
}

void Runner::Frame() {
    // Headless time is simulated: it waits for outside work in flight, so what that work brings
    // lands on the same frame in every run.
    if (!_engine->GetBackend()) engine::WorkInFlight::WaitUntilIdle();
    int64_t before = _engine->GetClock().UnscaledMicros();
    _engine->Step();
    *_realMicros += _engine->GetClock().UnscaledMicros() - before;
}

Runner::Ending Runner::Run() {
    auto restart = [this] { return _restartWanted && _restartWanted(); };
    while (true) {
        HandleBackgroundRequest();
        RunDueCommands();
        if (_engine->QuitRequested()) return Ending::Over;  // the backend closed in a frame a command ran
        if (restart()) return Ending::Restart;
        if (_quitAsked || stopRequested) break;
        if (_seconds && *_realMicros >= std::llround(*_seconds * 1e6)) break;
        if (_suspended) {
            int64_t passed = 0;
            if (!_idle(passed)) break;
            *_realMicros += passed;
            continue;
        }
        Frame();
        if (_engine->QuitRequested()) return Ending::Over;  // the backend closed; the quit was delivered in that frame
        if (restart()) return Ending::Restart;
    }
    // Quit-time saves happen in the frame that delivers the notification, paused or not.
    _suspended = false;
    _engine->SendQuit();
    Frame();
    return Ending::Over;
}
