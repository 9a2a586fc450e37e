#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"

// The desktop window front-end as the program sees it: an engine backend (real frame time, input,
// a read-only view) that can also idle while the app is paused and write a picture of its view.
// Built in app/window; the program reaches it only through this interface.
class AppWindow : public engine::IBackend {
public:
    // Pumps events and redraws while the app is paused (no frames run); the real time spent goes to
    // realMicros. False when the window was closed.
    virtual bool Idle(int64_t& realMicros) = 0;
    // Draws the current view again and writes it as a PNG; false with why when it failed.
    virtual bool SaveScreenshot(const std::filesystem::path& file, std::string& error) = 0;

    // A reset of the game's progress ends the engine and starts another in the same window: Detach
    // before the old engine ends (the window then neither draws nor reads it), Attach to the new one.
    virtual void Detach() = 0;
    virtual void Attach(engine::Engine& engine) = 0;

    // Raised when the window gains or loses the keyboard focus.
    std::function<void(bool focused)> onFocusChanged;
};

// Opens the window for the engine, with its size and position as kept in the settings folder; null
// with why when there is no usable display.
using WindowFactory = std::function<std::unique_ptr<AppWindow>(engine::Engine&, const std::filesystem::path& settingsDir,
                                                               std::string& error)>;
