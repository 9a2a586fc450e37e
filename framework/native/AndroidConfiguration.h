#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/Json.h"

namespace Strova::Native {

// The SDK's local configuration: the property list "Android/AndroidConfiguration", a dictionary
// whose values are read through their text form. Main thread (it reads the engine's resources).
class AndroidConfiguration {
public:
    static constexpr const char* ResourcePath = "Android/AndroidConfiguration";

    // The dictionary, or nullopt with the reason when the text is not a property list holding one.
    static std::optional<engine::Json> Parse(std::string_view text, std::string& error);
    // The shipped dictionary; nullopt when the resource is missing or unreadable (logged as an error).
    static std::optional<engine::Json> Load();
    // A value's text form; empty when the key is absent.
    static std::string Text(const engine::Json& configuration, std::string_view key);
};

}  // namespace Strova::Native
