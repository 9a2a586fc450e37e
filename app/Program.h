#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppWindow.h"
#include "app/Options.h"

class Bot;
class Runner;
class ScriptCommands;
namespace engine {
class Engine;
}

// One run of popit: checks the folders and inputs, builds the engine and its content, drives it
// headless or in the window, and leaves the events, the state and the screenshot behind. A reset
// of the game's progress ends the engine and starts another, in the same window, as a new launch.
class Program {
public:
    // Exit statuses.
    static constexpr int Ok = 0;
    static constexpr int Failed = 1;
    static constexpr int BadInput = 2;

    explicit Program(Options options) : _options(std::move(options)) {}
    // Without one, the program runs headless only.
    void SetWindowFactory(WindowFactory factory) { _windowFactory = std::move(factory); }

    int Run();

private:
    int Fail(int status, const std::string& message) const;
    bool PrepareDataDir(std::string& error) const;
    bool PrepareResources(std::string& error);
    // Why the window cannot be used, empty when it can be tried.
    std::string WindowProblem() const;
    // What a launch sets up in an engine: the scenes, the device's native side, the framework and
    // the game's boot (or the scene asked for); false with why for an unknown scene.
    bool StartSession(engine::Engine& engine, std::string& error);
    std::unique_ptr<Bot> MakeBot(engine::Engine& engine, const ScriptCommands& commands, Runner& runner) const;

    Options _options;
    WindowFactory _windowFactory;
};
