#pragma once
#include <filesystem>
#include <optional>

// The window's size and place between runs, kept as JSON in the settings folder.
struct WindowSettings {
    int width = 1280;
    int height = 720;
    std::optional<int> x, y;  // none: centred
    bool maximized = false;

    static std::filesystem::path File(const std::filesystem::path& settingsDir) { return settingsDir / "window.json"; }
    // Defaults when the file is missing; a logged warning and defaults when it is unreadable.
    static WindowSettings Load(const std::filesystem::path& file);
    bool Save(const std::filesystem::path& file) const;
};
