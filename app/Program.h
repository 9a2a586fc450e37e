#pragma once
#include <filesystem>
#include <string>

#include "app/AppWindow.h"
#include "app/Options.h"

// One run of popit: checks the folders and inputs, builds the engine and its content, drives it
// headless or in the window, and leaves the events, the state and the screenshot behind.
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

    Options _options;
    WindowFactory _windowFactory;
};
