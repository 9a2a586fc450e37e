/*
 * Brings up SDL, an OpenGL context and ImGui, then runs the window's side of the frame loop until
 * it is closed. Create starts the parts in order of dependence and the destructor takes down only
 * those that started, so a failed start cleans up after itself. BeginFrame paces, reads events and
 * feeds input; Render draws and swaps; Idle does the waiting, reading and drawing while the game
 * is paused. Draw is shared by these and by SaveScreenshot. A link from the game reaches
 * OnUrlOpened, which depends on the input's record of presses and on the click time Draw noted.
 */
#include "app/window/Window.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "app/Bundle.h"
#include "app/TextGlyphs.h"
#include "app/window/Gl.h"
#include "app/window/OpenWindow.h"
#include "app/window/DownloadBar.h"
#include "app/window/PrivacyModal.h"
#include "app/window/WindowAudio.h"
#include "engine/Audio.h"
#include "engine/Console.h"
#include "engine/FileIO.h"
#include "engine/Scenes.h"
#include "engine/Texture2D.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "engine/UI.h"
#include "game/play/BackKey.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupSystem.h"
#include "game/world/World.h"
#include "platform/UrlOpener.h"

// POSIX leaves this declaration to the program; posix_spawnp needs it to hand our environment on
// to the browser.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A million divided by 60 is 16666.7, rounded up to whole microseconds.
constexpr int64_t FrameMicros = 16667;  // 60 frames a second
// A frame that took longer (the window was dragged, the machine stalled) counts as this long, so
// the game does not jump ahead.
constexpr int64_t MaxFrameMicros = 100000;
// How long after a person's click on a house ad its link may still open: its click tracking may take 10 s.
constexpr int64_t HouseClickMicros = 15000000;
// Loaded once into the atlas; text picks the nearest size at or above what it asks for.
constexpr float FontSizes[] = {16, 22, 30, 42, 60, 84};
// Must equal one of FontSizes exactly: Create finds the overlay font by comparing sizes, and
// without a match it stays null.
constexpr float OverlayFontSize = 22;

// The leak check of AddressSanitizer runs at exit, after the GL driver and the libraries SDL
// opened at run time were unloaded; what they leaked would show as unknown code no suppression can
// name. Keeping every loaded library mapped until exit lets the report name them.
void KeepLibrariesMapped() {
#if defined(__SANITIZE_ADDRESS__)
    // Visits every loaded library; the callback's 0 means go on to the next one.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // NOLOAD touches only what is already loaded, and NODELETE pins it. The main program
            // is listed with an empty name and is skipped.
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

// Multiplying before dividing keeps the fractions of a second: at a billion ticks a second,
// 16,667,000 ticks give 16667, where dividing first would give 0.
int64_t MicrosSince(uint64_t counter) {
    uint64_t now = SDL_GetPerformanceCounter();
    return static_cast<int64_t>((now - counter) * 1000000 / SDL_GetPerformanceFrequency());
}

}  // namespace

// Ownership passes to the caller as a bare pointer; it is null, with the reason in error, when the
// window could not be made.
AppWindow* popit_open_window(engine::Engine& engine, const fs::path& settingsDir, std::string& error) {
    return Window::Open(engine, settingsDir, error).release();
}

// On failure the half-built window is destroyed here, and its destructor undoes whatever Create
// had managed to start.
std::unique_ptr<AppWindow> Window::Open(engine::Engine& engine, const fs::path& settingsDir, std::string& error) {
    std::unique_ptr<Window> window(new Window(engine, WindowSettings::File(settingsDir)));
    if (!window->Create(error)) return nullptr;
    return window;
}

// Members are set up in the order the class declares them, so _settingsFile must stay declared
// before _settings: Load reads the member, since the parameter has been moved from by then.
Window::Window(engine::Engine& engine, fs::path settingsFile)
    : _engine(engine), _settingsFile(std::move(settingsFile)), _settings(WindowSettings::Load(_settingsFile)) {}

// Each early return leaves error filled and the members telling how far it got; the destructor
// reads those. A new step that needs undoing has to leave such a mark too.
bool Window::Create(std::string& error) {
    // The program handles interrupts itself, ending the run with its quit notification.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Touch screens report fingers; the mouse stays the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    _sdlStarted = true;
    engine::Console::Info(std::string("Window: video through ") + SDL_GetCurrentVideoDriver());
    // Controllers are optional: a failure is only logged and the window still opens.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::Console::Info(std::string("Window: no game controllers: ") + SDL_GetError());

    // SDL reads these when it creates the window and context, so they have to be set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // A saved place only counts while it is on a display that is still there.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int width = _settings.width, height = _settings.height;
    // Off-screen there is no display to fit in.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool offscreen = driver && std::string(driver) == "offscreen";
    SDL_Rect usable;
    // Swapped before it is clamped: 1280 x 720 on a usable 1080 x 1920 becomes 720 x 1280 and then
    // fits, while clamping first would narrow it to 1080 x 720.
    if (!offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // A first window takes the screen's shape: a portrait screen gets a portrait window.
        if (!_settings.sizeKept && usable.h > usable.w) std::swap(width, height);
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    // The window stays centred when either coordinate is missing or no display contains the point.
    // Only the top left corner is tested, so the rest may hang over an edge.
    if (_settings.x && _settings.y) {
        SDL_Point p{*_settings.x, *_settings.y};
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&p, &bounds)) {
                x = p.x;
                y = p.y;
                break;
            }
        }
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_settings.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (_settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow("Popit", x, y, width, height, flags);
    if (!_window) {
        error = SDL_GetError();
        return false;
    }
    SetIcon();
    SDL_SetWindowMinimumSize(_window, 320, 240);
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    // With vsync the swap waits for the display; Pace() keeps 60 a second either way.
    SDL_GL_SetSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Marks that there is an ImGui context to destroy; whether its two backends started is checked
    // separately at the end.
    _imguiStarted = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the window keeps its own settings (WindowSettings)
    io.LogFilename = nullptr;
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 10;
    style.FrameRounding = 6;
    style.WindowBorderSize = 0;

    UiView::Fonts fonts;
    std::error_code ec;
    const std::string font = Bundle::Font().string();
    // Every character the shipped texts use, so none shows as a box; one the font lacks is said.
    const std::vector<std::string> texts = TextGlyphs::ShippedTexts(_engine.Config().resourcesDir);
    // Kept as a member because WarnMissingGlyphs compares texts with it, now and again once the
    // world exists.
    _glyphs = TextGlyphs::AtlasCodePoints(texts);
    for (uint32_t cp : _glyphs)
        if (cp <= 0xFFFF) _glyphRanges.insert(_glyphRanges.end(), {static_cast<ImWchar>(cp), static_cast<ImWchar>(cp)});
    // The zero ends the list for ImGui. Each character before it is a range of one, so 'A' is
    // stored as 65, 65. ImGui keeps the pointer until the atlas is built, which is why the list
    // outlives this method.
    _glyphRanges.push_back(0);
    if (fs::exists(font, ec)) {
        WarnMissingGlyphs(texts);
        for (float size : FontSizes) {
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(font.c_str(), size, nullptr, _glyphRanges.data())) {
                fonts.bySize.push_back(f);
                fonts.sizes.push_back(size);
                if (size == OverlayFontSize) _overlayFont = f;
            }
        }
    }
    // Also reached when the file exists but no size could be loaded. The overlays then have no
    // font of their own, and DrawPausedOverlay takes ImGui's current one.
    if (fonts.bySize.empty()) {
        engine::Console::Warning("Window: the font " + font + " is missing; using the built-in one");
        io.Fonts->AddFontDefault();
    }
    // The second backend is not tried when the first fails, so the destructor may meet neither,
    // one or both running.
    if (!ImGui_ImplSDL2_InitForOpenGL(_window, _context) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "the user interface could not start on this OpenGL";
        return false;
    }

    _scene = std::make_unique<SceneView>();
    if (!_scene->Init(error)) return false;
    _ui = std::make_unique<UiView>(std::move(fonts));
    _input = std::make_unique<WindowInput>();
    _houseAds = std::make_unique<HouseAdView>();
    // Sound is optional as well: without a backend from Open, the engine keeps the one it has.
    if (auto audio = WindowAudio::Open(_engine.Config().resourcesDir)) _engine.GetAudio().SetBackend(std::move(audio));
    UpdateScreenSize();
    // The callback holds this window's address, so the key is kept to remove it before the window
    // goes.
    _urlKey = platform::UrlOpener::Opened().Add([this](const std::string& url) { OnUrlOpened(url); });
    _listeningToUrls = true;
    KeepLibrariesMapped();
    // Taken last, so the time spent loading is not counted as part of the first frame.
    _lastFrame = SDL_GetPerformanceCounter();
    return true;
}

// Also runs after a failed Create, so each step checks that its part exists. The order is roughly
// the reverse of the start: what draws goes before ImGui, ImGui before the context, the context
// before the window and SDL last.
Window::~Window() {
    if (_listeningToUrls) platform::UrlOpener::Opened().Remove(_urlKey);
    ReapBrowsers();
    // The sound goes before SDL does; the model keeps running silent.
    _engine.GetAudio().SetBackend(nullptr);
    if (_window) {
        // Size and place can only be read while the SDL window exists, so this comes before it is
        // destroyed.
        KeepPlacement();
        _settings.Save(_settingsFile);
    }
    if (_drawnFrames > 0) {
        engine::Console::Info("Window: drew " + std::to_string(_drawnFrames) + " frames, " +
                              std::to_string(_drawSeconds * 1000.0 / static_cast<double>(_drawnFrames)) +
                              " ms each on average");
    }
    _input.reset();
    _houseAds.reset();
    _ui.reset();
    _scene.reset();
    if (_imguiStarted) {
        // This pointer is null when the backend never started, and shutting down one that did not
        // start trips an ImGui assertion.
        if (ImGui::GetIO().BackendRendererUserData) ImGui_ImplOpenGL3_Shutdown();
        if (ImGui::GetIO().BackendPlatformUserData) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlStarted) SDL_Quit();
}

// A text is reported when a character is absent from the font file or was not loaded into the
// atlas. Create calls this with the shipped texts, Draw once with those of the scenes.
void Window::WarnMissingGlyphs(const std::vector<std::string>& texts) {
    const TextGlyphs font(Bundle::Font());
    for (const std::string& text : font.Missing(texts, &_glyphs))
        engine::Console::Warning("Window: the font cannot draw every character of \"" + text + "\"");
}

void Window::SetIcon() {
    const auto bytes = engine::ReadFile(Bundle::Icon());
    engine::Texture2D icon;
    if (!bytes || !icon.LoadImage({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()})) {
        engine::Console::Warning("Window: no icon at " + Bundle::Icon().string());
        return;
    }
    // The surface made below borrows this memory instead of copying it, so the vector must outlive
    // the surface. A row is four bytes a pixel: 64 pixels wide gives 256 bytes.
    std::vector<uint8_t> pixels = icon.Pixels();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon.Width(), icon.Height(), 32,
                                                              icon.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(_window, surface);
    // SDL has taken its own copy for the window by now, so the surface can go.
    SDL_FreeSurface(surface);
}

void Window::ToggleFullscreen() {
    _settings.fullscreen = !_settings.fullscreen;
    if (!_settings.fullscreen) {
        SDL_SetWindowFullscreen(_window, 0);
    } else {
        // The windowed size and place are kept to go back to.
        KeepPlacement();
        // Switched only after KeepPlacement, which returns early once the window is full screen
        // and would record nothing.
        SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    _settings.Save(_settingsFile);
    UpdateScreenSize();
}

// Updates only what the window's present state can tell; size and place change only for a plain,
// visible window, and otherwise the last good ones stay.
void Window::KeepPlacement() {
    Uint32 flags = SDL_GetWindowFlags(_window);
    // A full-screen window keeps the windowed size it had, to go back to.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) return;
    _settings.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    // A maximised window keeps the size it had before, to go back to.
    if (_settings.maximized || (flags & SDL_WINDOW_MINIMIZED)) return;
    int x, y, w, h;
    SDL_GetWindowPosition(_window, &x, &y);
    SDL_GetWindowSize(_window, &w, &h);
    _settings.x = x;
    _settings.y = y;
    _settings.width = w;
    _settings.height = h;
}

void Window::UpdateScreenSize() {
    int w = 0, h = 0;
    // Drawable pixels, not window units: on a high-density display they can be twice the window's
    // size. A size of zero is ignored and the last screen size stays.
    SDL_GL_GetDrawableSize(_window, &w, &h);
    if (w > 0 && h > 0)
        _engine.SetScreenSize(UiView::FitScreen({static_cast<float>(w), static_cast<float>(h)}, engine::EngineConfig{}.screenSize));
}

// After 5000 microseconds of work it sleeps 11667 and measures again, because a sleep may overrun.
// A frame that took 20000 returns at once; the lost time is not made up later, since the next wait
// counts from now.
int64_t Window::Pace() {
    int64_t elapsed = MicrosSince(_lastFrame);
    if (elapsed < FrameMicros) {
        std::this_thread::sleep_for(std::chrono::microseconds(FrameMicros - elapsed));
        elapsed = MicrosSince(_lastFrame);
    }
    _lastFrame = SDL_GetPerformanceCounter();
    return elapsed;
}

void Window::OnUrlOpened(const std::string& url) {
    // Scripts, the bot and the game on its own never open a browser; only a press in the window does.
    const bool houseClick = _houseClickAt && MicrosSince(_houseClickAt) <= HouseClickMicros;
    // One click pays for one link: a link 4 seconds after the click opens, and a second one needs
    // a press of its own.
    if (houseClick) _houseClickAt = 0;
    if (!houseClick && (!_input || !_input->PersonPressed())) {
        engine::Console::Info("Window: not opening " + url + ": no one clicked it");
        return;
    }
    // The link is one argument of xdg-open: no shell ever reads it.
    std::string program = "xdg-open";
    // The argument list wants writable characters, so the text is copied; a null pointer ends the
    // list.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Returns an error number instead of setting errno. Zero means the process started, not that a
    // page opened.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        engine::Console::Warning("Window: cannot start xdg-open to open " + url);
        return;
    }
    _browsers.push_back(pid);
}

void Window::ReapBrowsers() {
    // With WNOHANG the answer is 0 while the process still runs, so it stays listed. A finished
    // one, or an error, drops it; nothing here waits, and finished children do not pile up.
    std::erase_if(_browsers, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Empties the whole queue even after a close request, and once closed it answers false from then
// on.
bool Window::PumpEvents() {
    ReapBrowsers();
    _input->BeginEvents();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    engine::Vec2 windowSize{static_cast<float>(ww), static_cast<float>(wh)};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // ImGui gets each event first, including the pointer events kept from the game further
        // down, so an ad drawn with it can still be clicked.
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) _closed = true;
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(_window)) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: _closed = true; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateScreenSize();
                    // Refreshed inside the loop because later events in the same batch are placed
                    // by the new size.
                    SDL_GetWindowSize(_window, &ww, &wh);
                    windowSize = {static_cast<float>(ww), static_cast<float>(wh)};
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Lets go of whatever is held, so no key or press carries on while another
                    // window has the focus.
                    _input->ReleaseAll();
                    // A handler set by the owner replaces the engine's own focus message; the two
                    // are never both sent.
                    if (onFocusChanged) onFocusChanged(false);
                    else _engine.SendAppFocus(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (onFocusChanged) onFocusChanged(true);
                    else _engine.SendAppFocus(true);
                    break;
                default: break;
            }
        }
        if (e.type == SDL_CONTROLLERBUTTONDOWN) PressControllerButton(e.cbutton.button);
        // Makes the next frame look at the controllers again, since the answer about rumble may
        // have changed.
        if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) _rumbleChecked = false;
        // F11 and Alt+Enter: full screen and back.
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
             (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))))
            ToggleFullscreen();
        // A house ad over the game takes the pointer; keys and the focus still go through.
        const bool pointer = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION ||
                             e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION;
        if (pointer && HouseAdView::TakesPointer()) continue;
        _input->Handle(e, windowSize, _engine.ScreenSize());
    }
    return !_closed;
}

void Window::PressControllerButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_START: BackKey::ToggleOptions(); break;
        case SDL_CONTROLLER_BUTTON_B: BackKey::CloseOpen(); break;
        case SDL_CONTROLLER_BUTTON_A: {
            // The nearest button to the middle of the screen, on the topmost canvas that has one.
            engine::Button* nearest = nullptr;
            // Means nothing until a button is chosen; the first candidate wins on canvas order,
            // which starts from -1.
            float best = 0;
            int bestCanvas = -1;
            const std::vector<engine::Canvas*> canvases = engine::UI::CanvasesInDrawOrder();
            const engine::Vec2 middle = _engine.ScreenSize() * 0.5f;
            for (engine::Button* b : _engine.GetScenes().FindObjectsOfType<engine::Button>()) {
                const auto* rect = b->GetComponent<engine::RectTransform>();
                // Leaves out buttons a pointer could not press either, so the controller cannot
                // reach what is disabled or blocked.
                if (!rect || !b->Interactable() || !engine::UI::CanReceivePointer(*b)) continue;
                const auto at = std::find(canvases.begin(), canvases.end(), rect->GetCanvas());
                const int order = static_cast<int>(at - canvases.begin());
                // The squared distance orders buttons just as the true one does, without a root.
                const float d = (rect->ScreenRect().Center() - middle).SqrLength();
                // The canvas counts before the distance: a button on canvas 2 at 300 units beats
                // one on canvas 1 at 10. On one canvas the nearer wins, and of two equally near
                // the first found stays.
                if (order > bestCanvas || (order == bestCanvas && d < best)) {
                    nearest = b;
                    best = d;
                    bestCanvas = order;
                }
            }
            if (nearest) engine::UI::Click(*nearest);
            break;
        }
        default: break;
    }
}

void Window::ShowVibrationWhereItMeansSomething() {
    if (_rumbleChecked) return;
    PopupSystem* popups = PopupSystem::Existing();
    if (!popups) popups = _engine.GetScenes().FindObjectOfType<PopupSystem>();
    Popup* options = popups ? popups->Find("options") : nullptr;
    // Leaves _rumbleChecked unset, so each frame tries again until the options popup exists.
    if (!options) return;
    bool rumble = false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
                rumble = rumble || SDL_GameControllerHasRumble(c);
                // SDL counts how often a controller is opened, so this gives back only the opening
                // made here.
                SDL_GameControllerClose(c);
            }
    if (engine::Transform* row = options->GetTransform().Find("Panel/Vibration")) row->Owner().SetActive(rumble);
    _rumbleChecked = true;
}

bool Window::BeginFrame(int64_t& realMicros) {
    // A stall of 250000 microseconds is reported as 100000, and at least 1 is reported, so time
    // always moves on. Waiting before reading events keeps the input fresh for the frame.
    realMicros = std::clamp<int64_t>(Pace(), 1, MaxFrameMicros);
    if (!PumpEvents()) return false;
    ShowVibrationWhereItMeansSomething();
    _input->ApplyDirection();
    return true;
}

void Window::Render() {
    Draw(false);
    SDL_GL_SwapWindow(_window);
}

// Unlike BeginFrame it reports the time unclamped and applies no direction to the game. Events are
// still read, which is how a regained focus or a close is noticed.
bool Window::Idle(int64_t& realMicros) {
    realMicros = Pace();
    if (!PumpEvents()) return false;
    Draw(true);
    SDL_GL_SwapWindow(_window);
    return true;
}

void Window::DrawPausedOverlay() {
    ImGuiIO& io = ImGui::GetIO();
    // The foreground list is drawn over all ImGui windows, so the veil covers the UI and any ad as
    // well.
    ImDrawList& draw = *ImGui::GetForegroundDrawList();
    draw.AddRectFilled({0, 0}, io.DisplaySize, IM_COL32(20, 30, 45, 110));
    ImFont* font = _overlayFont ? _overlayFont : ImGui::GetFont();
    const char* text = "Paused - click the window to go on";
    ImVec2 size = font->CalcTextSizeA(OverlayFontSize, 1e9f, 0, text);
    // Centres the text: 340 wide on a 1280 wide display starts at 470, and the panel's margin of
    // 24 makes it run from 446 to 834.
    ImVec2 at{(io.DisplaySize.x - size.x) / 2, (io.DisplaySize.y - size.y) / 2};
    draw.AddRectFilled({at.x - 24, at.y - 14}, {at.x + size.x + 24, at.y + size.y + 14}, IM_COL32(255, 255, 255, 235), 12);
    draw.AddText(font, OverlayFontSize, at, IM_COL32(30, 40, 60, 255), text);
}

// Paints back to front into the back buffer: the scene, the UI, the download bar, ads and privacy
// window, then the paused veil. It does not swap; callers do that when the picture should be
// shown.
void Window::Draw(bool paused) {
    uint64_t start = SDL_GetPerformanceCounter();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    const bool world = _engine.GetScenes().FindObjectOfType<World>() != nullptr;
    _scene->SetWater(world);
    // The game's own texts are all there once its world is.
    if (world && !_sceneTextsChecked) {
        _sceneTextsChecked = true;
        WarnMissingGlyphs(TextGlyphs::SceneTexts(_engine.GetScenes()));
    }
    _scene->Draw(_engine, w, h);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    _ui->Draw(_engine.ScreenSize(), {io.DisplaySize.x, io.DisplaySize.y}, _engine.GetClock().UnscaledTime());
    DownloadBar::Draw(_overlayFont);
    // True stands for a click on the ad; the time noted here is what lets OnUrlOpened accept a
    // link that arrives later.
    if (_houseAds->Draw(_overlayFont)) _houseClickAt = SDL_GetPerformanceCounter();
    PrivacyModal::Draw(_overlayFont);
    if (paused) DrawPausedOverlay();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Remembered so a screenshot shows the same state, veil included.
    _lastPaused = paused;
    // Waits for the graphics card, so the time measured includes its work and not just the handing
    // over of commands.
    glFinish();
    _drawSeconds += static_cast<double>(MicrosSince(start)) / 1e6;
    ++_drawnFrames;
}

bool Window::SaveScreenshot(const fs::path& file, std::string& error) {
    // Drawn afresh because the back buffer's content is undefined after a swap. It is not swapped
    // afterwards, so the picture is still there to read.
    Draw(_lastPaused);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    if (w <= 0 || h <= 0) {
        error = "the window has no picture to save";
        return false;
    }
    // Widened before multiplying so a large picture cannot overflow an int; 1920 x 1080 at three
    // bytes a pixel takes 6,220,800.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    // By default rows are padded to multiples of four bytes: 321 pixels make 963 bytes, padded to
    // 964, which would slant the picture and run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom-up; PNG's top-down.
    stbi_flip_vertically_on_write(1);
    std::string png;
    // Captures nothing, so it can serve as the plain C callback; the string comes through the
    // context pointer and grows with each piece delivered.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 3, pixels.data(), w * 3)) {
        error = "the screenshot could not be encoded";
        return false;
    }
    // The PNG is complete in memory before the file is touched, so a failed encoding leaves an
    // earlier file as it was.
    if (!engine::WriteFileAtomically(file, png)) {
        error = "cannot write the screenshot to '" + file.string() + "'";
        return false;
    }
    return true;
}
