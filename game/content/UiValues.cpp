/*
 * Loads a JSON resource and hands out typed values from it, falling back to the caller's value
 * when a member is absent or has the wrong kind. A loaded tree is shared: At returns a view of a
 * nested object that holds the same root, so views can outlive the one they came from. The typed
 * getters look a member up with Find, check its kind, and report through Missing with the path
 * gathered so far.
 */
#include "game/content/UiValues.h"

#include "engine/Console.h"
#include "engine/Resources.h"

namespace {
// A static object, so the node pointer of a view made for an absent member stays valid for the
// rest of the program.
const engine::Json& EmptyObject() {
    static const engine::Json empty = engine::Json::object();
    return empty;
}
}  // namespace

UiValues UiValues::Load(std::string_view resourcePath) {
    std::string where(resourcePath);
    auto text = engine::Resources::Current().LoadText(resourcePath);
    std::string error;
    std::optional<engine::Json> parsed = text ? engine::ParseJson(*text, &error) : std::nullopt;
    if (!text) {
        engine::Console::Error("Scene values " + where + " are missing; the UI uses its fallbacks");
    } else if (!parsed || !parsed->is_object()) {
        engine::Console::Error("Scene values " + where + " are not a JSON object (" + error + "); the UI uses its fallbacks");
        // A valid document that is an array or a number is dropped too, because Find and At rely
        // on the node being an object.
        parsed.reset();
    }
    auto root = std::make_shared<const engine::Json>(parsed ? std::move(*parsed) : engine::Json::object());
    // The raw pointer is taken before root is moved into the view; the object itself stays where
    // it is on the heap.
    const engine::Json* node = root.get();
    return UiValues(std::move(root), node, where);
}

const engine::Json* UiValues::Find(std::string_view key) const {
    auto it = _node->find(key);
    return it == _node->end() ? nullptr : &*it;
}

// Logs nothing, so it suits optional members; a member set to null counts as present.
bool UiValues::Has(std::string_view key) const { return Find(key) != nullptr; }

void UiValues::Missing(std::string_view key, std::string_view kind) const {
    engine::Console::Error("Scene value " + _where + "/" + std::string(key) + " is missing or not " + std::string(kind) +
                           "; using the fallback");
}

UiValues UiValues::At(std::string_view key) const {
    std::string where = _where + "/" + std::string(key);
    const engine::Json* member = Find(key);
    if (!member || !member->is_object()) {
        Missing(key, "an object");
        // Lookups in the empty view log again with the longer path and yield their own fallbacks.
        return UiValues(_root, &EmptyObject(), where);
    }
    return UiValues(_root, member, where);
}

float UiValues::Float(std::string_view key, float fallback) const {
    const engine::Json* v = Find(key);
    if (v && v->is_number()) return v->get<float>();
    Missing(key, "a number");
    return fallback;
}

int UiValues::Int(std::string_view key, int fallback) const {
    const engine::Json* v = Find(key);
    // Stricter than Float: 3 is accepted here, but 3.0 gives the fallback, while Float takes both.
    if (v && v->is_number_integer()) return v->get<int>();
    Missing(key, "an integer");
    return fallback;
}

std::string UiValues::Text(std::string_view key, std::string_view fallback) const {
    const engine::Json* v = Find(key);
    if (v && v->is_string()) return v->get<std::string>();
    Missing(key, "a text");
    return std::string(fallback);
}

engine::Ease UiValues::EaseOf(std::string_view key, engine::Ease fallback) const {
    const engine::Json* v = Find(key);
    if (v && v->is_string())
        if (auto ease = engine::ParseEase(v->get<std::string>())) return *ease;
    Missing(key, "an ease name");
    return fallback;
}

namespace {
bool Numbers(const engine::Json* v, size_t count) {
    // The length must match exactly, so [1, 2, 3] is no Vec2 and a colour without alpha is
    // refused.
    if (!v || !v->is_array() || v->size() != count) return false;
    for (const auto& n : *v)
        if (!n.is_number()) return false;
    return true;
}
}  // namespace

engine::Vec2 UiValues::Vec2Of(std::string_view key, engine::Vec2 fallback) const {
    const engine::Json* v = Find(key);
    if (Numbers(v, 2)) return {(*v)[0].get<float>(), (*v)[1].get<float>()};
    Missing(key, "[x, y]");
    return fallback;
}

engine::Color UiValues::ColorOf(std::string_view key, engine::Color fallback) const {
    const engine::Json* v = Find(key);
    if (Numbers(v, 4)) return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
    Missing(key, "[r, g, b, a]");
    return fallback;
}
