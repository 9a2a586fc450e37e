/*
 * Reads and writes the consent configuration while keeping a missing row list distinct from an
 * empty one.
 */
#include "framework/privacy/ConsentConfigNode.h"

namespace Strova::Privacy {

namespace {
constexpr const char* RowsKey = "consentTypeViewConfigurations";
}

void ConsentConfigNode::ReadFrom(const engine::Json& json) {
    auto rows = json.is_object() ? json.find(RowsKey) : json.end();
    // A null list counts as absent; an empty array counts as present.
    hasConsentTypeViewConfigurations = rows != json.end() && !rows->is_null();
    if (hasConsentTypeViewConfigurations) {
        from_json(json, *this);
        return;
    }
    engine::Json withoutRows = json;
    // Removes a null entry so that from_json is not given it as a list.
    if (withoutRows.is_object()) withoutRows.erase(RowsKey);
    from_json(withoutRows, *this);
    consentTypeViewConfigurations.clear();
}

engine::Json ConsentConfigNode::ToJson() const {
    engine::Json json = engine::Json::object();
    to_json(json, *this);
    // Keeps an absent list absent after a write and a reread.
    if (!hasConsentTypeViewConfigurations) json.erase(RowsKey);
    return json;
}

}  // namespace Strova::Privacy
