#include "app/Program.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/AssetCommands.h"
#include "app/HouseAdCommands.h"
#include "app/Bot.h"
#include "app/Bundle.h"
#include "app/EventStream.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "app/ScriptCommands.h"
#include "app/TestScene.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Scenes.h"
#include "engine/StateSnapshot.h"
#include "engine/WallClock.h"
#include "framework/core/Core.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/native/NativeServiceTypes.h"
#include "framework/privacy/PrivacyTypes.h"
#include "framework/privacy/SystemLocaleProvider.h"
#include "game/content/GameScenes.h"
#include "platform/DeviceProfile.h"
#include "platform/JavaLocale.h"
#include "platform/PrivacyPopup.h"
#include "platform/SdkStandIns.h"
#include "platform/WebViews.h"

namespace fs = std::filesystem;

namespace {

void OnStopSignal(int) { Runner::Stop(); }

bool WriteOutput(const std::string& target, const std::string& text, std::string& error) {
    if (target == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    if (engine::WriteFileAtomically(target, text)) return true;
    error = "cannot write the state to '" + target + "'";
    return false;
}

// Why the state cannot be written to the target, empty when it can: like the events file, its
// folder must already be there.
std::string StateTargetProblem(const std::string& target) {
    if (target.empty() || target == "-") return {};
    fs::path folder = fs::path(target).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    if (fs::is_directory(target, ec)) return "cannot write the state to '" + target + "': it is a folder";
    if (!fs::is_directory(folder, ec))
        return "cannot write the state to '" + target + "': there is no folder '" + folder.string() + "'";
    return {};
}

// Earlier versions kept the window's settings in the data folder; they move to the
// configuration folder the first time it is used.
void MoveOldWindowSettings(const fs::path& dataDir, const fs::path& configDir) {
    const fs::path old = dataDir / "window.json";
    const fs::path moved = configDir / "window.json";
    std::error_code ec;
    if (old == moved || !fs::is_regular_file(old, ec) || fs::exists(moved, ec)) return;
    auto text = engine::ReadFile(old);
    if (!text || !engine::WriteFileAtomically(moved, *text)) return;  // read from the old place again next time
    fs::remove(old, ec);
}

}  // namespace

int Program::Fail(int status, const std::string& message) const {
    std::fprintf(stderr, "popit: %s\n", message.c_str());
    return status;
}

bool Program::PrepareDataDir(std::string& error) const {
    const fs::path& dir = _options.dataDir;
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        error = "the data folder '" + dir.string() + "' is not a folder";
        return false;
    }
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = "cannot create the data folder '" + dir.string() + "': " + (ec ? ec.message() : "unknown error");
        return false;
    }
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
        error = "cannot read and write the data folder '" + dir.string() + "'";
        return false;
    }
    return true;
}

bool Program::PrepareResources(std::string& error) {
    if (_options.resourcesDir.empty()) _options.resourcesDir = Bundle::Resources();
    std::error_code ec;
    if (!fs::is_directory(_options.resourcesDir, ec)) {
        error = "the resources folder '" + _options.resourcesDir.string() + "' is missing (pass --resources DIR)";
        return false;
    }
    return true;
}

std::string Program::WindowProblem() const {
    if (!_windowFactory) return "this build has no window; run with --headless";
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x && *x) && !(wayland && *wayland)) return "no display found; run with --headless to play without a window";
    return {};
}

int Program::Run() {
    // Bad input is refused before anything is created.
    std::string error;
    if (!PrepareResources(error)) return Fail(BadInput, error);

    ScriptCommands commands;
    RegisterBuiltInCommands(commands);
    RegisterAssetCommands(commands);
    RegisterHouseAdCommands(commands);
    std::optional<Script> script;
    if (!_options.script.empty()) {
        auto parsed = Script::Load(_options.script, commands);
        if (!parsed.script) return Fail(BadInput, parsed.error);
        script = std::move(parsed.script);
    }

    bool window = _options.mode != Options::Mode::Headless;
    if (window) {
        if (std::string problem = WindowProblem(); !problem.empty()) return Fail(BadInput, problem);
    }
    if (std::string problem = StateTargetProblem(_options.state); !problem.empty()) return Fail(BadInput, problem);

    if (!PrepareDataDir(error)) return Fail(BadInput, error);
    MoveOldWindowSettings(_options.dataDir, _options.configDir);

    // A reader that goes away (`--events - | head -1`) must not end the run before its quit-time
    // save: writes to a closed pipe fail instead, and the event stream reports it.
    std::signal(SIGPIPE, SIG_IGN);
    // Outlives the engine, so what happens while it shuts down is still written.
    EventStream events;
    if (!events.Open(_options.events, _options.logLevel, _options.eventsLogLevel, error)) return Fail(BadInput, error);

    engine::EngineConfig config;
    config.seed = _options.seed;
    config.dataDir = _options.dataDir;
    config.cacheDir = _options.cacheDir;
    config.resourcesDir = _options.resourcesDir;
    if (!_options.device.empty()) {
        auto loaded = platform::DeviceProfile::Load(_options.device);
        if (!loaded) return Fail(BadInput, loaded.error);
        loaded.profile->ApplyTo(config);
        platform::DeviceProfile::SetCurrent(*loaded.profile);
    }
    engine::Engine engine(config);

    RegisterGameScenes(engine.GetScenes());
    RegisterTestScene(engine.GetScenes());
    // The native side of the device: its privacy popup, its locale and the SDKs' plugins.
    platform::PrivacyPopup::Install();
    platform::JavaLocale::Install();
    platform::SdkStandIns::Install();
    if (!_options.scene.empty()) {
        if (!engine.GetScenes().IsRegistered(_options.scene))
            return Fail(BadInput, "there is no scene named '" + _options.scene + "'");
        engine.GetScenes().LoadNow(_options.scene);
    } else {
        // The framework starts before the first scene loads, as it would at app start.
        Strova::Privacy::RegisterPrivacyTypes();
        Strova::Native::RegisterNativeServiceTypes();
        Strova::CrossPromo::RegisterCrossPromoTypes();
        Strova::Privacy::SystemLocaleProvider::Initialize();
        Strova::Core::AutoStart();
        StartGame(engine.GetScenes());
    }

    AppWindow* view = nullptr;
    if (window) {
        auto opened = _windowFactory(engine, _options.configDir, error);
        if (!opened) return Fail(BadInput, "cannot open a window: " + error + "; run with --headless instead");
        view = opened.get();
        engine.SetBackend(std::move(opened));
        platform::WebViews::SetDefaultViewer("person");  // a person at the window closes house ads
    }

    // The engine's own clock reads the system time until the runner installs its own.
    engine::DateTime start = _options.now ? *_options.now : engine.GetWallClock().NowLocal();
    Runner runner(engine, start, script ? &*script : nullptr, commands, _options.seconds);
    if (view) {
        runner.SetIdle([view](int64_t& micros) { return view->Idle(micros); });
        view->onFocusChanged = [&runner](bool focused) { runner.RequestBackground(!focused); };
    }

    // The bot's lines go to standard output unless the events take it.
    std::unique_ptr<Bot> bot;
    if (_options.bot) {
        FILE* botOut = _options.events == "-" || _options.state == "-" ? stderr : stdout;
        auto print = [botOut](const std::string& line) {
            std::fprintf(botOut, "%s\n", line.c_str());
            std::fflush(botOut);
        };
        // The same path as the script's `consent accept`: a person's tap on the privacy popup.
        auto acceptConsent = [&commands, &runner] {
            if (const ScriptCommand* consent = commands.Find("consent")) consent->run(runner, ScriptArgs({"accept"}));
        };
        Bot::Settings settings;
        settings.persona = _options.botPersona;
        bot = std::make_unique<Bot>(engine, print, acceptConsent, settings);
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    runner.Run();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (view) view->onFocusChanged = nullptr;  // the runner goes before the window does
    if (bot) {
        std::fprintf(_options.events == "-" || _options.state == "-" ? stderr : stdout, "bot: at the end: %s\n",
                     bot->ProgressLine().c_str());
        bot.reset();
    }

    int status = GameBootFailed() ? Failed : Ok;
    if (view && !_options.screenshot.empty() && !view->SaveScreenshot(_options.screenshot, error)) {
        std::fprintf(stderr, "popit: %s\n", error.c_str());
        status = Failed;
    }
    if (!_options.state.empty()) {
        engine::Json state = engine::StateSnapshot::Collect(engine);
        std::string text = state.dump(2, ' ', false, engine::Json::error_handler_t::replace) + "\n";
        if (!WriteOutput(_options.state, text, error)) {
            std::fprintf(stderr, "popit: %s\n", error.c_str());
            status = Failed;
        }
    }
    // The closing flush: a full disk shows only here.
    if (!events.Flush()) status = Failed;
    return status;
}
