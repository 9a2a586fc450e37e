#pragma once
#include "app/AppWindow.h"

// The desktop window (SDL2, OpenGL, Dear ImGui) behind the program's WindowFactory; callers need
// none of those headers. The front-end is a module of its own that the program loads only when a
// window is opened (see WindowModule), reached through this one C entry point.
extern "C" AppWindow* popit_open_window(engine::Engine& engine, const std::filesystem::path& settingsDir,
                                        std::string& error);
