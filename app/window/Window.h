#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/AppWindow.h"
#include "app/window/HouseAdView.h"
#include "app/window/SceneView.h"
#include "app/window/UiView.h"
#include "app/window/WindowInput.h"
#include "app/window/WindowSettings.h"

#include <imgui.h>

struct ImFont;

// The desktop window: SDL2 with an OpenGL 3.3 core context and Dear ImGui. Each frame it waits for
// its turn (60 per second), reports the real time since the last one, feeds the input, and after
// the frame draws the scene and the UI model. Losing the focus pauses the app.
class Window final : public AppWindow {
public:
    static std::unique_ptr<AppWindow> Open(engine::Engine& engine, const std::filesystem::path& settingsDir,
                                           std::string& error);
    ~Window() override;

    bool BeginFrame(int64_t& realMicros) override;
    void Render() override;
    bool Idle(int64_t& realMicros) override;
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error) override;

private:
    Window(engine::Engine& engine, std::filesystem::path settingsFile);
    bool Create(std::string& error);
    // Waits until the next frame is due; the real time since the previous one.
    int64_t Pace();
    // False when the window was closed.
    bool PumpEvents();
    void Draw(bool paused);
    void DrawPausedOverlay();
    void UpdateScreenSize();
    void KeepPlacement();
    void SetIcon();
    // A warning for each text with a character the font or the loaded glyphs lack.
    void WarnMissingGlyphs(const std::vector<std::string>& texts);
    // A controller's A presses the UI button nearest the middle, Start opens the options, B closes.
    void PressControllerButton(Uint8 button);
    // The options' vibration row shows only with a controller that can rumble.
    void ShowVibrationWhereItMeansSomething();
    // F11 / Alt+Enter; kept in the settings.
    void ToggleFullscreen();
    // A link the game opened: the browser, only when a person's press caused it.
    void OnUrlOpened(const std::string& url);
    void ReapBrowsers();

    engine::Engine& _engine;
    std::filesystem::path _settingsFile;
    WindowSettings _settings;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _sdlStarted = false;
    bool _imguiStarted = false;
    std::unique_ptr<SceneView> _scene;
    std::unique_ptr<UiView> _ui;
    std::unique_ptr<WindowInput> _input;
    std::unique_ptr<HouseAdView> _houseAds;
    // A person's click on a house ad lets one link open while its click tracking runs.
    uint64_t _houseClickAt = 0;  // performance counter; 0: none pending
    ImFont* _overlayFont = nullptr;
    engine::EventKey _urlKey;
    bool _listeningToUrls = false;
    std::vector<int> _browsers;  // xdg-open processes not yet reaped
    uint64_t _lastFrame = 0;  // performance counter
    bool _closed = false;
    bool _lastPaused = false;
    bool _rumbleChecked = false;
    bool _sceneTextsChecked = false;
    std::set<uint32_t> _glyphs;
    std::vector<ImWchar> _glyphRanges;  // pairs of characters, 0 at the end
    // Measured once per run and logged at the end: what drawing a frame costs.
    uint64_t _drawnFrames = 0;
    double _drawSeconds = 0;
};
