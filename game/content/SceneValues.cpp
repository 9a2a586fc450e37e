/*
 * Gives scene builders typed reads from a JSON object, with a fallback for whatever is missing or
 * of the wrong kind. Load fetches and parses the text, and the typed readers look a key up through
 * Find, check its kind and either convert it or report it through Bad. Section and List hand out
 * copies that do not depend on the parent, with a source extended by the key, so a message deep in
 * the tree still names its place.
 */
#include "game/content/SceneValues.h"

#include <cstdlib>
#include <map>

#include "engine/Console.h"
#include "engine/Resources.h"

// Anything but an object becomes an empty one, including the null that the failure paths pass as
// {}. Callers of Root() can therefore look up keys without checking its kind.
SceneValues::SceneValues(engine::Json root, std::string source) : _root(std::move(root)), _source(std::move(source)) {
    if (!_root.is_object()) _root = engine::Json::object();
}

SceneValues SceneValues::Load(std::string_view path) {
    std::string source(path);
    std::optional<std::string> text = engine::Resources::Current().LoadText(path);
    if (!text) {
        engine::Console::Error("The scene values '" + source + "' are missing; the scene uses its built-in values");
        return SceneValues({}, source);
    }
    // Scenes read the same file for many of their parts: its text parsed once serves them all
    // while the text stays the same.
    struct Parsed {
        std::string text;
        engine::Json root;
    };
    static std::map<std::string, Parsed, std::less<>> parsedFiles;
    // The text is loaded on each call and compared whole, so a changed file is parsed anew and
    // replaces its entry. The caller gets a copy of the parsed values.
    if (auto it = parsedFiles.find(source); it != parsedFiles.end() && it->second.text == *text)
        return SceneValues(it->second.root, source);
    std::string error;
    std::optional<engine::Json> parsed = engine::ParseJson(*text, &error);
    // Only a good object is stored, so a broken file is parsed and reported again at the next
    // Load. It is copied here because the original is moved into the result below.
    if (parsed && parsed->is_object()) parsedFiles[source] = Parsed{*text, *parsed};
    if (!parsed || !parsed->is_object()) {
        engine::Console::Error("The scene values '" + source + "' are not a JSON object (" + error +
                               "); the scene uses its built-in values");
        return SceneValues({}, source);
    }
    return SceneValues(std::move(*parsed), source);
}

// The pointer leads into _root, so it must not outlive this object.
const engine::Json* SceneValues::Find(std::string_view key) const {
    auto it = _root.find(key);
    return it == _root.end() ? nullptr : &*it;
}

// True for a value of any kind, even null, and logs nothing, so it suits keys that may be absent.
bool SceneValues::Has(std::string_view key) const { return Find(key) != nullptr; }

void SceneValues::Bad(std::string_view key, const char* expected) const {
    engine::Console::Error("The scene values '" + _source + "' have no " + expected + " '" + std::string(key) +
                           "'; the built-in value is used");
}

// After a missing section, the reads made from the empty result log their own errors too.
SceneValues SceneValues::Section(std::string_view key) const {
    const engine::Json* value = Find(key);
    if (!value || !value->is_object()) {
        Bad(key, "section");
        return SceneValues({}, _source + "/" + std::string(key));
    }
    return SceneValues(*value, _source + "/" + std::string(key));
}

std::vector<SceneValues> SceneValues::List(std::string_view key) const {
    std::vector<SceneValues> out;
    const engine::Json* value = Find(key);
    if (!value || !value->is_array()) {
        Bad(key, "list");
        return out;
    }
    for (size_t i = 0; i < value->size(); ++i) {
        const engine::Json& item = (*value)[i];
        // Counts the entries left out as well, so "Scene/portal/islands[1]" is the second entry in
        // the file even if the first was skipped.
        std::string where = _source + "/" + std::string(key) + "[" + std::to_string(i) + "]";
        if (!item.is_object()) {
            engine::Console::Error("The scene values '" + where + "' are not an object; left out");
            continue;
        }
        out.emplace_back(item, where);
    }
    return out;
}

// Takes whole numbers too: 30 reads as 30.0.
float SceneValues::Float(std::string_view key, float fallback) const {
    const engine::Json* value = Find(key);
    if (value && value->is_number()) return value->get<float>();
    Bad(key, "number");
    return fallback;
}

// Stricter than Float: 8.0 is not an integer in JSON terms and gives the fallback.
int SceneValues::Int(std::string_view key, int fallback) const {
    const engine::Json* value = Find(key);
    if (value && value->is_number_integer()) return value->get<int>();
    Bad(key, "integer");
    return fallback;
}

std::string SceneValues::Text(std::string_view key, std::string fallback) const {
    const engine::Json* value = Find(key);
    if (value && value->is_string()) return value->get<std::string>();
    Bad(key, "text");
    return fallback;
}

engine::Vec3 SceneValues::Vector(std::string_view key, engine::Vec3 fallback) const {
    const engine::Json* value = Find(key);
    if (value && value->is_array() && value->size() == 3 && (*value)[0].is_number() && (*value)[1].is_number() &&
        (*value)[2].is_number())
        return {(*value)[0].get<float>(), (*value)[1].get<float>(), (*value)[2].get<float>()};
    Bad(key, "vector [x, y, z]");
    return fallback;
}

Vector2Int SceneValues::Cell(std::string_view key, Vector2Int fallback) const {
    const engine::Json* value = Find(key);
    if (value && value->is_array() && value->size() == 2 && (*value)[0].is_number_integer() &&
        (*value)[1].is_number_integer())
        return {(*value)[0].get<int>(), (*value)[1].get<int>()};
    Bad(key, "cell [x, y]");
    return fallback;
}

engine::Color SceneValues::Colour(std::string_view key, engine::Color fallback) const {
    const engine::Json* value = Find(key);
    if (value && value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        // The digits are checked first because strtol reports no error here: it would read "G0" as
        // 0.
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#' &&
            text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto channel = [&](size_t at) {
                return static_cast<float>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
            };
            // "#FF8000" gives 1, 128/255 or about 0.5, and 0, with alpha 1; two more digits set
            // the alpha.
            return {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
        }
    }
    Bad(key, "colour \"#RRGGBB\"");
    return fallback;
}
