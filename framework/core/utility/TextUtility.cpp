/*
 * Changes the case of UTF-8 text and finds right-to-left letters, working on decoded code points
 * instead of bytes. The case functions share one mapping loop, which decodes, hands each code
 * point to a small function and encodes the result; sentence and title case keep their word state
 * in that function. Character classes and case pairs come from a locale facet that is looked up
 * once. Right-to-left letters are found by binary search in a fixed table of ranges.
 */
#include "framework/core/utility/TextUtility.h"

#include <algorithm>
#include <cstdio>
#include <locale>
#include <vector>

#include "framework/core/ExceptionTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/utility/Utf8.h"

namespace Strova::Utility {

namespace {
// Unicode case mapping through the C library's UTF-8 locale; ASCII only when it is missing.
const std::ctype<wchar_t>* Facet() {
    // Initialised once, on first use, and thread-safe as a function-local static. A missing locale
    // makes the std::locale constructor throw, which is remembered as null, so the attempt is not
    // repeated for each character.
    static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
        try {
            // The facet belongs to the locale, so the locale is static too; as a plain local it
            // could take the facet with it and leave the cached pointer dangling.
            static const std::locale utf8("C.UTF-8");
            return &std::use_facet<std::ctype<wchar_t>>(utf8);
        } catch (const std::exception&) {
            return nullptr;
        }
    }();
    return facet;
}

char32_t Upper(char32_t c) {
    if (const auto* f = Facet()) return static_cast<char32_t>(f->toupper(static_cast<wchar_t>(c)));
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}
char32_t Lower(char32_t c) {
    if (const auto* f = Facet()) return static_cast<char32_t>(f->tolower(static_cast<wchar_t>(c)));
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}
bool IsLetterOrDigit(char32_t c) {
    if (const auto* f = Facet()) return f->is(std::ctype_base::alnum, static_cast<wchar_t>(c));
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool IsSpace(char32_t c) {
    if (const auto* f = Facet()) return f->is(std::ctype_base::space, static_cast<wchar_t>(c));
    // The range from tab to carriage return covers codes 9 to 13, including line feed, vertical
    // tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Code points of a text; bytes of a malformed sequence pass through unchanged as themselves.
template <class F>
std::string MapCodePoints(std::string_view text, F&& map) {
    std::string out;
    // Only an estimate: a mapped character may need more or fewer bytes than its source, and the
    // string grows if necessary.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto d = Utf8::DecodeAt(text, i);
        if (!d) {
            // The map function is not called for such a byte, so any state it keeps carries over
            // unchanged.
            out += text[i++];
            continue;
        }
        Utf8::Append(out, map(d->codePoint, i));
        // Advances by the source length, not by the length of what was appended, as the two can
        // differ.
        i += d->length;
    }
    return out;
}

// Strips ASCII blanks only, so comparing single bytes is enough: no byte of a multi-byte UTF-8
// sequence has an ASCII value.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Both ends are inclusive; a single character is written with first equal to last.
struct Range {
    char32_t first, last;
};
// Must stay sorted by first and free of overlaps, because the lookup examines just one candidate
// range.
constexpr Range RightToLeftLetters[] = {
    {0x05BE, 0x05BE},   {0x05C0, 0x05C0},   {0x05C3, 0x05C3},   {0x05C6, 0x05C6},   {0x05D0, 0x05EA},
    {0x05F0, 0x05F4},   {0x0608, 0x0608},   {0x060B, 0x060B},   {0x060D, 0x060D},   {0x061B, 0x061B},
    {0x061E, 0x064A},   {0x066D, 0x066F},   {0x0671, 0x06D5},   {0x06E5, 0x06E6},   {0x06EE, 0x06EF},
    {0x06FA, 0x070D},   {0x0710, 0x0710},   {0x0712, 0x072F},   {0x074D, 0x07A5},   {0x07B1, 0x07B1},
    {0x07C0, 0x07EA},   {0x07F4, 0x07F5},   {0x07FA, 0x07FA},   {0x0800, 0x0815},   {0x081A, 0x081A},
    {0x0824, 0x0824},   {0x0828, 0x0828},   {0x0830, 0x083E},   {0x0840, 0x0858},   {0x085E, 0x085E},
    {0x200F, 0x200F},   {0xFB1D, 0xFB1D},   {0xFB1F, 0xFB28},   {0xFB2A, 0xFB36},   {0xFB38, 0xFB3C},
    {0xFB3E, 0xFB3E},   {0xFB40, 0xFB41},   {0xFB43, 0xFB44},   {0xFB46, 0xFBC1},   {0xFBD3, 0xFD3D},
    {0xFD50, 0xFD8F},   {0xFD92, 0xFDC7},   {0xFDF0, 0xFDFC},   {0xFE70, 0xFE74},   {0xFE76, 0xFEFC},
    {0x10800, 0x10805}, {0x10808, 0x10808}, {0x1080A, 0x10835}, {0x10837, 0x10838}, {0x1083C, 0x1083C},
    {0x1083F, 0x10855}, {0x10857, 0x1085F}, {0x10900, 0x1091B}, {0x10920, 0x10939}, {0x1093F, 0x1093F},
    {0x10A00, 0x10A00}, {0x10A10, 0x10A13}, {0x10A15, 0x10A17}, {0x10A19, 0x10A33}, {0x10A40, 0x10A47},
    {0x10A50, 0x10A58}, {0x10A60, 0x10A7F}, {0x10B00, 0x10B35}, {0x10B40, 0x10B55}, {0x10B58, 0x10B72},
    {0x10B78, 0x10B7F},
};

std::string HexDump(std::string_view text) {
    std::string out;
    // Room for two hex digits and the terminator. Small values are not padded, so byte 10 prints
    // as "A".
    char buf[4];
    for (unsigned char c : text) {
        if (!out.empty()) out += ' ';
        std::snprintf(buf, sizeof buf, "%X", c);
        out += buf;
    }
    return out;
}
}  // namespace

std::string TextUtility::ToUpper(std::string_view item) {
    return MapCodePoints(item, [](char32_t c, size_t) { return Upper(c); });
}

std::string TextUtility::ToLower(std::string_view item) {
    return MapCodePoints(item, [](char32_t c, size_t) { return Lower(c); });
}

std::string TextUtility::ToCase(std::string_view item, TextCaseFormat format) {
    switch (format) {
        case TextCaseFormat::Raw: return std::string(item);
        case TextCaseFormat::UpperCase: return ToUpper(item);
        case TextCaseFormat::LowerCase: return ToLower(item);
        case TextCaseFormat::SentenceCase: return ToSentenceCase(item, '.');
        case TextCaseFormat::TitleCase: return ToTitleCase(item);
    }
    // Reached only by values outside the enumeration, such as one cast from an integer, since each
    // named format returns above.
    throw ArgumentOutOfRangeException("format", "Unsupported TextCaseFormat");
}

std::string TextUtility::ToSentenceCase(std::string_view item, char delimiter) {
    if (item.empty()) return std::string(item);
    const std::string_view trimmed = Trim(item);
    if (trimmed.empty()) return {};
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // Splits at each delimiter and keeps empty pieces, so repeated delimiters survive: "a..b"
    // gives "a", "" and "b", and comes out as "A..B".
    for (;;) {
        size_t at = trimmed.find(delimiter, start);
        if (at == std::string_view::npos) {
            pieces.push_back(trimmed.substr(start));
            break;
        }
        pieces.push_back(trimmed.substr(start, at - start));
        start = at + 1;
    }
    const bool endsWithDelimiter = trimmed.back() == delimiter;
    // A closing delimiter leaves an empty piece after it. That piece is dropped and the flag
    // remembered, so "hi. yo." has two pieces, each followed by a delimiter.
    if (endsWithDelimiter) pieces.pop_back();
    std::string out;
    for (size_t p = 0; p < pieces.size(); p++) {
        std::string_view piece = pieces[p];
        bool first = true;
        std::string text = MapCodePoints(piece, [&](char32_t c, size_t) {
            if (first && IsSpace(c)) return c;  // leading blanks stay
            // The first character that is not a space uses up the capital even if it has no case,
            // so "3 DOGS" becomes "3 dogs".
            if (first) {
                first = false;
                return Upper(c);
            }
            return Lower(c);
        });
        if (!first) out += text;  // a blank piece contributes nothing
        // Writes the delimiter between pieces, and after the last one only if the trimmed text
        // ended with it.
        if (endsWithDelimiter || p + 1 < pieces.size()) out += delimiter;
    }
    return out;
}

std::string TextUtility::ToTitleCase(std::string_view item) {
    // Lowering everything first means the second pass only has to raise the start of each word.
    const std::string lower = ToLower(item);
    bool inWord = false;
    return MapCodePoints(lower, [&](char32_t c, size_t) {
        // Apostrophes count as part of a word, so "don't" becomes "Don't" and not "Don'T". Other
        // punctuation ends the word: "well-known" becomes "Well-Known".
        const bool wordChar = IsLetterOrDigit(c) || c == U'\'' || c == U'\u2019';
        char32_t out = (!inWord && wordChar) ? Upper(c) : c;
        inWord = wordChar;
        return out;
    });
}

std::string TextUtility::GetNonWrappedVisualStringFromBdiString(std::string_view text, bool, TextCaseFormat caseFormat) {
    return ToCase(text, caseFormat);
}

bool TextUtility::IsRightToLeftLetter(char32_t cp) {
    // Finds the first range starting after the code point; only the one before it can contain the
    // value. For 0x05EB that is 0x05D0 to 0x05EA, whose upper end is too low, so the answer is
    // false.
    auto it = std::upper_bound(std::begin(RightToLeftLetters), std::end(RightToLeftLetters), cp,
                               [](char32_t v, const Range& r) { return v < r.first; });
    // A code point below the first range has no candidate, and stepping back from the beginning
    // would be invalid.
    if (it == std::begin(RightToLeftLetters)) return false;
    --it;
    return cp >= it->first && cp <= it->last;
}

bool TextUtility::IsCharacterRAndAlCat(std::string_view text, size_t position) {
    auto d = Utf8::DecodeAt(text, position);
    return d && IsRightToLeftLetter(d->codePoint);
}

bool TextUtility::IsAnyCharacterRightToLeft(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto d = Utf8::DecodeAt(text, i);
        if (!d) {
            // Validation goes only as far as the scan: malformed bytes after the first
            // right-to-left letter are not reported, as the function has already returned.
            Exceptions::Throw(ArgumentException(
                "Exception in Right-To-Left text validation.\nOriginal string:\n" + std::string(text) +
                "\nHex string dump:\n" + HexDump(text) + "\nInner exception:\n" + "Invalid UTF-8 sequence at byte " +
                std::to_string(i) + "."));
            return false;
        }
        if (IsRightToLeftLetter(d->codePoint)) return true;
        i += d->length;
    }
    return false;
}

}  // namespace Strova::Utility
