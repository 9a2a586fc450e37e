#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Strova::Assets {

// The ".meta" record beside a cached file: its version, the Content-Type it was served with and
// the extension its data file got. Stored as one compact JSON object, members in this order.
struct AssetMetadata {
    uint32_t fileVersion = 0;
    std::string mimeType;
    std::string fileExtension;  // "" or "." and up to 16 letters and digits

    std::string ToJson() const;
    // None for empty, torn or unparseable text, members of the wrong kind, or an extension that
    // is not a plain one (it is joined to a path, so it must not name another folder).
    static std::optional<AssetMetadata> FromJson(std::string_view text);
    static bool IsPlainExtension(std::string_view extension);

    bool operator==(const AssetMetadata&) const = default;
};

}  // namespace Strova::Assets
