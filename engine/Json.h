#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// JSON value that keeps member order as written (save files rely on declaration order).
using Json = nlohmann::ordered_json;

// Parses JSON text; a leading UTF-8 byte-order mark is skipped. Never throws: on bad input it
// returns nullopt and, when `error` is given, puts the reason there.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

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
