#pragma once
#include <filesystem>
#include <optional>

// The window's size and place between runs, and whether it is full screen, kept as JSON in the
// settings folder.
struct WindowSettings {
    int width = 1280;
    int height = 720;
    std::optional<int> x, y;  // none: centred
    bool maximized = false;
    bool fullscreen = false;
    // Whether the size came from the file: a first window takes the screen's shape instead.
    bool sizeKept = false;

    static std::filesystem::path File(const std::filesystem::path& settingsDir) { return settingsDir / "window.json"; }
    // Defaults when the file is missing; a logged warning and defaults when it is unreadable.
    static WindowSettings Load(const std::filesystem::path& file);
    bool Save(const std::filesystem::path& file) const;
};
