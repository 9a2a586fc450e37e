/*
 * Finds which characters the program's texts need and which of them a font cannot draw.
 * ShippedTexts and SceneTexts gather strings from data files and from scene objects, and
 * CodePoints decodes them from UTF-8. AtlasCodePoints turns such strings into the set to put in a
 * glyph atlas, and Missing names the texts that the font, or a set already loaded, does not cover.
 * The stb_truetype code is compiled into this unit with static linkage, so both defines must stay
 * above its include.
 */
#include "app/TextGlyphs.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/FileIO.h"
#include "engine/Json.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "engine/Text.h"

namespace fs = std::filesystem;

namespace {

// Walks nested arrays and objects to any depth. Iterating over an object yields its values, so
// keys are not collected.
void StringsOf(const engine::Json& j, std::vector<std::string>& out) {
    if (j.is_string()) out.push_back(j.get<std::string>());
    else if (j.is_array() || j.is_object())
        for (const auto& item : j) StringsOf(item, out);
}

// Quotes have no special meaning here: "a, b" in quotes becomes two cells that keep their quote
// marks. Only the characters matter to the callers' glyph sets, not the exact cells.
void CellsOf(const std::string& table, std::vector<std::string>& out) {
    std::string cell;
    for (char c : table) {
        if (c == ',' || c == '\n' || c == '\r') {
            if (!cell.empty()) out.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    if (!cell.empty()) out.push_back(cell);
}

}  // namespace

std::vector<std::string> TextGlyphs::ShippedTexts(const fs::path& resources) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, and an error on the way ends the walk
    // with the texts found so far.
    for (auto it = fs::recursive_directory_iterator(resources, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& file = it->path();
        if (!it->is_regular_file(ec)) continue;
        const std::string extension = file.extension().string();
        // The comparison is case-sensitive, so a file ending in ".JSON" is passed over.
        if (extension != ".json" && extension != ".csv") continue;
        const auto text = engine::ReadFile(file);
        if (!text) continue;
        if (extension == ".csv") {
            CellsOf(*text, out);
        } else if (auto parsed = engine::ParseJson(*text)) {
            StringsOf(*parsed, out);
        }
    }
    return out;
}

// Takes the texts as they stand at the call, those of the template store included; text set later
// needs another call.
std::vector<std::string> TextGlyphs::SceneTexts(engine::Scenes& scenes) {
    std::vector<std::string> out;
    auto collect = [&out](const engine::SceneObject& o) {
        for (const engine::Text* text : o.GetComponents<engine::Text>())
            if (!text->text.empty()) out.push_back(text->text);
    };
    for (engine::Scene* scene : scenes.AllScenes())
        for (const engine::SceneObject* o : scenes.ObjectsOf(*scene)) collect(*o);
    for (const engine::SceneObject* o : scenes.ObjectsOf(scenes.TemplateStore())) collect(*o);
    return out;
}

std::set<uint32_t> TextGlyphs::CodePoints(const std::vector<std::string>& texts) {
    std::set<uint32_t> out;
    for (const std::string& text : texts) {
        for (size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            // The lead byte tells how many bytes follow; -1 marks a byte that cannot start a
            // character.
            const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
            // Skips one byte when the lead is invalid or its sequence would run past the end. The
            // added 1 keeps a plain ASCII byte at the very end from being skipped.
            if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
                ++i;
                continue;
            }
            // The mask keeps the lead byte's payload. For E2 82 AC, extra is 2 and the mask 0x0F,
            // leaving 2; the loop makes that 0x82 and then 0x20AC, the euro sign.
            uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
            bool ok = true;
            for (int k = 1; k <= extra; ++k) {
                const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
                ok = ok && (next >> 6) == 0x2;
                cp = (cp << 6) | (next & 0x3F);
            }
            // After a bad continuation byte only the lead is skipped, so a valid character right
            // behind it is still found.
            i += ok ? static_cast<size_t>(extra) + 1 : 1;
            if (ok && cp >= 0x20) out.insert(cp);
        }
    }
    return out;
}

std::set<uint32_t> TextGlyphs::AtlasCodePoints(const std::vector<std::string>& texts) {
    std::set<uint32_t> out = CodePoints(texts);
    // Printable ASCII and Latin-1 go in whatever the texts contain.
    for (uint32_t cp = 0x20; cp <= 0xFF; ++cp) out.insert(cp);
    for (uint32_t cp : CodePoints({CodeSymbols})) out.insert(cp);
    return out;
}

TextGlyphs::TextGlyphs(const fs::path& font) {
    if (auto bytes = engine::ReadFile(font)) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
        _offset = stbtt_GetFontOffsetForIndex(data, 0);
        // The bytes are kept only when a font starts in them, and moved only after the offset has
        // been read from them.
        if (_offset >= 0) _font = std::move(*bytes);
    }
}

bool TextGlyphs::Has(uint32_t codePoint) const {
    if (!Loaded()) return false;
    // Set up anew on each call because it points into _font; a stored one would dangle once the
    // object was copied or moved.
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(_font.data()), _offset)) return false;
    // Glyph 0 is the font's "missing character" glyph.
    return stbtt_FindGlyphIndex(&info, static_cast<int>(codePoint)) != 0;
}

// A text is listed once, however many of its characters are missing. Without a loaded set only the
// font is asked; with one, a character must be in both. Spaces are not tested.
std::vector<std::string> TextGlyphs::Missing(const std::vector<std::string>& texts, const std::set<uint32_t>* loaded) const {
    std::vector<std::string> out;
    for (const std::string& text : texts)
        for (uint32_t cp : CodePoints({text}))
            if (cp > 0x20 && (!Has(cp) || (loaded && !loaded->count(cp)))) {
                out.push_back(text);
                break;
            }
    return out;
}
