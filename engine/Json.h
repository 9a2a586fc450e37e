#pragma once
#include <nlohmann/json.hpp>

namespace engine {

// JSON value that keeps member order as written (save files rely on declaration order).
using Json = nlohmann::ordered_json;

}  // namespace engine
