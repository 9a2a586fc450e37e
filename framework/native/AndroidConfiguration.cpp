/*
 * Loads the SDK's property list and reads values from it as text. Load fetches the resource and
 * leaves the checking to Parse, then logs either failure and returns nullopt, so callers need
 * their own fallback. Text looks up one key in the result.
 */
#include "framework/native/AndroidConfiguration.h"

#include "engine/Console.h"
#include "engine/Plist.h"
#include "engine/Resources.h"

namespace Strova::Native {

std::optional<engine::Json> AndroidConfiguration::Parse(std::string_view text, std::string& error) {
    std::optional<engine::Json> root = engine::ParsePlist(text, &error);
    if (!root) return std::nullopt;
    // A property list can also have an array or a plain value at its root, which offers no keys to
    // look up.
    if (!root->is_object()) {
        error = "it does not hold a dictionary";
        return std::nullopt;
    }
    return root;
}

std::optional<engine::Json> AndroidConfiguration::Load() {
    std::optional<std::string> text = engine::Resources::Current().LoadText(ResourcePath);
    if (!text) {
        engine::Console::Error(std::string("The SDK configuration \"") + ResourcePath +
                               "\" is missing; the SDK runs with an empty configuration");
        return std::nullopt;
    }
    std::string error;
    std::optional<engine::Json> configuration = Parse(*text, error);
    if (!configuration)
        engine::Console::Error(std::string("The SDK configuration \"") + ResourcePath + "\" cannot be read (" + error +
                               "); the SDK runs with an empty configuration");
    return configuration;
}

std::string AndroidConfiguration::Text(const engine::Json& configuration, std::string_view key) {
    // A value that is no dictionary reads like an absent key, so callers get an empty string in
    // both cases.
    if (!configuration.is_object()) return {};
    auto it = configuration.find(key);
    return it == configuration.end() ? std::string() : engine::TextForm(*it);
}

}  // namespace Strova::Native
