#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Strova::Utility {

class CryptographyUtility {
public:
    // The MD5 digest of the text's UTF-8 bytes (or of the bytes) as 32 lower-case hex digits.
    static std::string MD5(std::string_view text);
    static std::string MD5(std::span<const uint8_t> bytes);
};

}  // namespace Strova::Utility
