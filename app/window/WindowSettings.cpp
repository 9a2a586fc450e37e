/*
 * Reads and writes the window's saved state as JSON. Load starts from the struct's defaults and
 * replaces them with the entries that pass their checks, so one bad entry does not cost the
 * others. Save writes the same keys back.
 */
#include "app/window/WindowSettings.h"

#include "engine/Console.h"
#include "engine/FileIO.h"
#include "engine/Json.h"

namespace {
// Anything smaller is not a usable game window; anything larger is a corrupt file.
constexpr int MinSize = 320;
constexpr int MaxSize = 16384;
}  // namespace

WindowSettings WindowSettings::Load(const std::filesystem::path& file) {
    WindowSettings s;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return s;
    auto text = engine::ReadFile(file);
    std::optional<engine::Json> parsed = text ? engine::ParseJson(*text) : std::nullopt;
    engine::Json j = parsed ? std::move(*parsed) : engine::Json();
    if (!j.is_object()) {
        engine::Console::Warning("Window settings " + file.string() + " are unreadable; using the defaults");
        return s;
    }
    // An entry that is absent, not an integer or out of range leaves the default in place: a width
    // of 200 keeps 1280.
    auto size = [&](const char* key, int& out) {
        if (j.contains(key) && j[key].is_number_integer()) {
            int v = j[key].get<int>();
            if (v >= MinSize && v <= MaxSize) out = v;
        }
    };
    size("width", s.width);
    size("height", s.height);
    s.sizeKept = j.contains("width") && j.contains("height");
    // The position counts as a pair; with half of it missing, both stay unset.
    if (j.contains("x") && j["x"].is_number_integer() && j.contains("y") && j["y"].is_number_integer()) {
        s.x = j["x"].get<int>();
        s.y = j["y"].get<int>();
    }
    if (j.contains("maximized") && j["maximized"].is_boolean()) s.maximized = j["maximized"].get<bool>();
    if (j.contains("fullscreen") && j["fullscreen"].is_boolean()) s.fullscreen = j["fullscreen"].get<bool>();
    return s;
}

bool WindowSettings::Save(const std::filesystem::path& file) const {
    engine::Json j = {{"width", width}, {"height", height}};
    // This tests presence, not value, so a position of 0 is still saved.
    if (x && y) {
        j["x"] = *x;
        j["y"] = *y;
    }
    j["maximized"] = maximized;
    j["fullscreen"] = fullscreen;
    return engine::WriteFileAtomically(file, j.dump(2) + "\n");
}
