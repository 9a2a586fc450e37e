#pragma once
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Scenes;
}

// The characters the window's font must draw: every text the game ships (the strings of the app
// data's scene values and tables, and the texts of its scenes, templates included) and the few
// symbols its own code writes. A text with a character the font lacks would show a box instead.
class TextGlyphs {
public:
    // Symbols the game's code puts in its texts, beyond Latin-1 and the app data's own.
    static constexpr const char* CodeSymbols = "\u2026\u2715\u00D7\u2192\u2194\u2713";

    // The strings of every .json and the cells of every .csv below the folder.
    static std::vector<std::string> ShippedTexts(const std::filesystem::path& resources);
    // The texts of every Text in the scenes and the template store.
    static std::vector<std::string> SceneTexts(engine::Scenes& scenes);
    // The characters of the texts, decoded from UTF-8 (bad bytes are skipped).
    static std::set<uint32_t> CodePoints(const std::vector<std::string>& texts);
    // What the window loads into its atlas for these texts: Latin-1, the code symbols and theirs.
    static std::set<uint32_t> AtlasCodePoints(const std::vector<std::string>& texts);

    // The font's glyphs; Has is false for every character when the file could not be read.
    explicit TextGlyphs(const std::filesystem::path& font);
    bool Loaded() const { return !_font.empty(); }
    bool Has(uint32_t codePoint) const;
    // The texts with a character the font lacks, or that is missing from `loaded` when given.
    std::vector<std::string> Missing(const std::vector<std::string>& texts, const std::set<uint32_t>* loaded = nullptr) const;

private:
    std::string _font;
    int _offset = -1;
};
