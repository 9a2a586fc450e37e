/*
 * Checks a text character by character against a font and falls back to one shared default font,
 * which is loaded on demand under a mutex.
 */
#include "framework/core/utility/FontUtility.h"

#include <mutex>
#include <string>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "framework/core/logger/Log.h"
#include "framework/core/utility/Utf8.h"

namespace Strova::Utility {

namespace {
std::mutex fontMutex;
std::shared_ptr<Font> defaultFont;
}  // namespace

std::shared_ptr<Font> FontUtility::DefaultFont() {
    std::lock_guard lock(fontMutex);
    // A failed load leaves the pointer null, so the next call tries again. The lock is held during
    // the load, so simultaneous first callers read the file once.
    if (!defaultFont && engine::Engine::HasCurrent())
        defaultFont = Font::Load(engine::Engine::Current().GetResources().Root() / DefaultFontResource);
    return defaultFont;
}

void FontUtility::SetDefaultFont(std::shared_ptr<Font> font) {
    std::lock_guard lock(fontMutex);
    defaultFont = std::move(font);
}

bool FontUtility::FontHasCharacter(const Font* font, char32_t c) {
    // These are accepted before the font is looked at, so they count as present even with a null
    // font.
    if (c == U'\t' || c == U'\n' || c == U'\r' || c == 0x7F || c == 0xA0 || c == 0x2019) return true;
    return font && font->HasCharacter(c);
}

std::shared_ptr<Font> FontUtility::ValidateText(const std::shared_ptr<Font>& sourceFont, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto d = Utf8::DecodeAt(text, i);
        const size_t at = i;
        // A malformed byte advances by one and is ignored, so the loop still reaches the end.
        i += d ? d->length : 1;
        // Characters outside the basic plane are surrogate pairs to the original check: skipped.
        if (!d || d->codePoint > 0xFFFF) continue;
        if (!FontHasCharacter(sourceFont.get(), d->codePoint)) {
            Log::WarningFormat("Unsupported character {0} ({1}) in text \"{2}\"", text.substr(at, d->length),
                               static_cast<uint32_t>(d->codePoint), text);
            return DefaultFont();
        }
    }
    return sourceFont;
}

}  // namespace Strova::Utility
