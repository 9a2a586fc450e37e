#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/Json.h"

namespace engine {

// Reads an XML or binary property list into JSON: dict → object (members in document order),
// array → array, string → string, boolean → boolean, integer → integer, real → number,
// date → ISO 8601 string in UTC (seven fraction digits), data → base64 string. Integers are
// read as signed 64-bit values. Never throws: on bad input it returns nullopt and, when `error`
// is given, puts the reason there. Read values through TextForm (Json.h) where callers expect
// text ("True", "5").
std::optional<Json> ParsePlist(std::string_view data, std::string* error = nullptr);

}  // namespace engine
