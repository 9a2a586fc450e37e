#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// JSON value that keeps member order as written (save files rely on declaration order).
using Json = nlohmann::ordered_json;

// Arrays and objects nested deeper than this are refused by ParseJson: every later copy, dump or
// walk of a value recurses once per level, and no file of ours comes near it.
inline constexpr int MaxJsonDepth = 512;

// Parses JSON text; a leading UTF-8 byte-order mark is skipped. The whole text must be one value:
// bytes after it (a NUL included) and nesting beyond MaxJsonDepth are errors. Never throws: on
// bad input it returns nullopt and, when `error` is given, puts the reason there.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// A short description of a value for log lines: scalars as their JSON text (cut at `limit`
// characters), arrays and objects by kind and size, so a huge or deep value is never dumped.
std::string JsonPreview(const Json& value, size_t limit = 60);

// Compact JSON text (no spaces or line breaks), UTF-8. Text that is not valid UTF-8 is written
// with U+FFFD in place of the bad bytes (with a logged warning) instead of failing the write.
std::string DumpJson(const Json& value);

// A float as the JSON number with the fewest digits that reads back as the same float
// (0.1f is written 0.1, not 0.100000001490116).
Json FloatToJson(float value);

// The text form of a value as configuration readers see it: strings as they are, booleans
// "True"/"False", integers in decimal, other numbers in the shortest form that reads back the
// same ("0.5", "5", "1E+20"), independent of the locale; null is empty; arrays and objects are
// their compact JSON.
std::string TextForm(const Json& value);

}  // namespace engine
