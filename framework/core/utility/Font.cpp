/*
 * Loads a font file into memory and lets stb_truetype, compiled privately into this source through
 * STBTT_STATIC, tell whether a character has a glyph.
 */
#include "framework/core/utility/Font.h"

#include "engine/FileIO.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace Strova::Utility {

struct Font::Info {
    stbtt_fontinfo font;
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    auto data = engine::ReadFile(file);
    if (!data || data->size() < 12) return nullptr;
    std::shared_ptr<Font> font(new Font());
    font->_name = file.filename().string();
    // stb_truetype keeps pointers into these bytes instead of copying them, so _data must hold its
    // final content before stbtt_InitFont and stay unchanged afterwards.
    font->_data = std::move(*data);
    font->_info = std::make_unique<Info>();
    const auto* bytes = reinterpret_cast<const unsigned char*>(font->_data.data());
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&font->_info->font, bytes, offset)) return nullptr;
    return font;
}

bool Font::HasCharacter(char32_t c) const {
    // Glyph index 0 is the missing-glyph entry, so it means the font lacks the character.
    return stbtt_FindGlyphIndex(&_info->font, static_cast<int>(c)) != 0;
}

}  // namespace Strova::Utility
