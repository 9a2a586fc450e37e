#pragma once
#include <optional>
#include <string_view>

namespace Strova::CrossPromo {

// The data of a web-view ad event read as a flag: "true" or "false" in any case, blanks around
// them ignored; anything else is none.
std::optional<bool> ParseAdEventFlag(std::string_view data);

}  // namespace Strova::CrossPromo
