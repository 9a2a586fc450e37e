#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Strova::Utility {

// UTF-8 code point walking for the text helpers.
struct Utf8 {
    // The code point at byte offset `at` and its length; none for a malformed sequence (an
    // encoded surrogate, an overlong form, a cut-off or stray byte).
    struct Decoded {
        char32_t codePoint;
        size_t length;
    };
    static std::optional<Decoded> DecodeAt(std::string_view text, size_t at);
    static void Append(std::string& out, char32_t codePoint);
};

}  // namespace Strova::Utility
