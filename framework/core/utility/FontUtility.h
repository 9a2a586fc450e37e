#pragma once
#include <memory>
#include <string_view>

#include "framework/core/utility/Font.h"

namespace Strova::Utility {

// Picks a font that can show a text: the requested one, or the built-in default.
class FontUtility {
public:
    static constexpr const char* DefaultFontResource = "Fonts/Arial.ttf";

    // The app's built-in font, loaded on first use (null when it is missing or no font).
    static std::shared_ptr<Font> DefaultFont();
    static void SetDefaultFont(std::shared_ptr<Font> font);
    // Control and spacing characters every text may hold count as present.
    static bool FontHasCharacter(const Font* font, char32_t c);
    // The source font when it has every character of the text, else the default font.
    static std::shared_ptr<Font> ValidateText(const std::shared_ptr<Font>& sourceFont, std::string_view text);
};

}  // namespace Strova::Utility
