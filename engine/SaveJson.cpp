/*
 * Holds the non-template half of the save mapping: the scalar readers that the header's templates
 * pick by overload, and the shared warning. Each reader checks the JSON kind first and writes
 * `out` only on success, so a refused value leaves the caller's variable as it was.
 */
#include "engine/SaveJson.h"

#include "engine/Console.h"

namespace engine::SaveJson {

Json Date(const DateTime& time) { return FormatIso8601(time); }

bool Get(const Json& v, DateTime& out) {
    if (!v.is_string()) return false;
    auto parsed = ParseIso8601(v.get_ref<const std::string&>());
    if (!parsed) return false;
    out = *parsed;
    return true;
}

// Whole numbers pass too: a saved 3 reads as 3.0f.
bool Get(const Json& v, float& out) {
    if (!v.is_number()) return false;
    out = v.get<float>();
    return true;
}

bool Get(const Json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return true;
}

bool Get(const Json& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

bool Get(const Json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}

void WarnWrongKind(std::string_view what, std::string_view expected, const Json& found) {
    std::string shown = JsonPreview(found);
    Console::Warning("Save data '" + std::string(what) + "': expected " + std::string(expected) + ", found " +
                     shown + "; it is ignored");
}

}  // namespace engine::SaveJson
