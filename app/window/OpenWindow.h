#pragma once
#include "app/AppWindow.h"

// The desktop window (SDL2, OpenGL, Dear ImGui) behind the program's WindowFactory; callers need
// none of those headers.
std::unique_ptr<AppWindow> OpenWindow(engine::Engine& engine, const std::filesystem::path& settingsDir, std::string& error);
