#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Strova::Utility {

enum class TextCaseFormat : int32_t { Raw = 0, UpperCase = 1, LowerCase = 2, SentenceCase = 3, TitleCase = 4 };

// Case formatting of UTF-8 texts (Unicode simple case mapping, the same for every culture) and a
// test for right-to-left letters.
class TextUtility {
public:
    // Throws ArgumentOutOfRangeException ("Unsupported TextCaseFormat") for unknown formats.
    static std::string ToCase(std::string_view item, TextCaseFormat format);
    // "hELLO wORLD. gOOD bYE." → "Hello world. Good bye."; blank input gives the empty text.
    static std::string ToSentenceCase(std::string_view item, char delimiter = '.');
    static std::string ToTitleCase(std::string_view item);
    static std::string ToUpper(std::string_view item);
    static std::string ToLower(std::string_view item);
    // Only the case format applies; the text is not reordered.
    static std::string GetNonWrappedVisualStringFromBdiString(std::string_view text, bool rightToLeft,
                                                              TextCaseFormat caseFormat);
    // True at the first right-to-left letter. A malformed text is reported through the error
    // switch and answers false when that only logs.
    static bool IsAnyCharacterRightToLeft(std::string_view text);
    // Whether the code point starting at byte offset `position` is a right-to-left letter.
    static bool IsCharacterRAndAlCat(std::string_view text, size_t position);
    static bool IsRightToLeftLetter(char32_t codePoint);
};

}  // namespace Strova::Utility
