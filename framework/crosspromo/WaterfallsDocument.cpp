/*
 * Turns the waterfalls JSON into lists of entries per ad unit, with a record of what was left out.
 * Parse checks the document as a whole and then passes each array element to ReadEntry, which
 * fills an entry or returns the reason against it. Faults of the document end the parse with a
 * reason in why, while a faulty entry costs just itself.
 */
#include "framework/crosspromo/WaterfallsDocument.h"

#include "engine/Json.h"
#include "platform/Url.h"

namespace Strova::CrossPromo {

namespace {

// Matches the exact text of ToString, so "banner" in lower case is an unknown unit when the unit's
// text is "Banner".
std::optional<AdUnit> UnitNamed(std::string_view name) {
    for (AdUnit unit : {AdUnit::EmbeddedSquare, AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded})
        if (ToString(unit) == name) return unit;
    return std::nullopt;
}

// Empty when the entry is good.
std::string ReadEntry(const engine::Json& json, WaterfallEntry& entry) {
    if (!json.is_object()) return "not an object";
    // One row per plain string member: out points into the caller's entry, and url marks the
    // members whose scheme is checked.
    struct Field {
        const char* name;
        std::string* out;
        bool url;
    };
    const Field fields[] = {{"internalId", &entry.internalId, false},   {"targetPlacement", &entry.targetPlacement, false},
                            {"hostAssetUrl", &entry.hostAssetUrl, true}, {"impressionUrl", &entry.impressionUrl, true},
                            {"clickUrl", &entry.clickUrl, true},         {"displayName", &entry.displayName, false},
                            {"creationId", &entry.creationId, false},    {"mediaType", &entry.mediaType, false}};
    for (const Field& f : fields) {
        auto it = json.find(f.name);
        // An absent or null member leaves its field empty; the required ones are checked at the
        // end.
        if (it == json.end() || it->is_null()) continue;
        if (!it->is_string()) return std::string("\"") + f.name + "\" is not a string";
        *f.out = it->get<std::string>();
        if (f.url && !f.out->empty() && !platform::Url::IsHttp(*f.out))
            return std::string("\"") + f.name + "\" is not an http(s) URL";
    }
    if (auto it = json.find("contentAssetsUrl"); it != json.end() && !it->is_null()) {
        if (!it->is_object()) return "\"contentAssetsUrl\" is not an object";
        // Every member is checked, not just "video", so a bad URL under another key also refuses
        // the entry.
        for (auto member = it->begin(); member != it->end(); ++member) {
            if (!member.value().is_string()) return "\"contentAssetsUrl." + member.key() + "\" is not a string";
            const std::string url = member.value().get<std::string>();
            if (!url.empty() && !platform::Url::IsHttp(url))
                return "\"contentAssetsUrl." + member.key() + "\" is not an http(s) URL";
            entry.contentAssetsUrl[member.key()] = url;
        }
    }
    if (entry.internalId.empty()) return "no \"internalId\"";
    if (entry.targetPlacement.empty()) return "no \"targetPlacement\"";
    auto video = entry.contentAssetsUrl.find(WaterfallEntry::ContentKey);
    // A "video" that is present but empty is refused like a missing one, as the loop above lets
    // empty URLs through.
    if (video == entry.contentAssetsUrl.end() || video->second.empty()) return "no \"video\" in \"contentAssetsUrl\"";
    return {};
}

}  // namespace

std::optional<WaterfallsDocument> WaterfallsDocument::Parse(std::string_view text, std::string& why) {
    // Checked before parsing, so an oversized text costs no parse. The limit is 4 << 20 = 4194304
    // bytes, and a text of exactly that size is still accepted.
    if (text.size() > MaxBytes) {
        why = "the document is larger than 4 MB";
        return std::nullopt;
    }
    std::string parseError;
    std::optional<engine::Json> json = engine::ParseJson(text, &parseError);
    if (!json) {
        why = "not valid JSON: " + parseError;
        return std::nullopt;
    }
    if (!json->is_object()) {
        why = "the document is not a JSON object";
        return std::nullopt;
    }
    WaterfallsDocument document;
    for (auto member = json->begin(); member != json->end(); ++member) {
        std::optional<AdUnit> unit = UnitNamed(member.key());
        if (!unit) {
            document.unknownUnits.push_back(member.key());
            continue;
        }
        // A known unit of the wrong type fails the whole document, and the units read before it
        // are dropped too.
        if (!member.value().is_array()) {
            why = "\"" + member.key() + "\" is not an array";
            return std::nullopt;
        }
        // This creates the list even if no entry is kept, so a unit given as [] is present and
        // empty, not absent.
        auto& entries = document.units[*unit];
        for (size_t i = 0; i < member.value().size(); ++i) {
            WaterfallEntry entry;
            std::string reason = ReadEntry(member.value()[i], entry);
            if (reason.empty()) entries.push_back(std::move(entry));
            else document.skipped.push_back({i, member.key(), std::move(reason)});
        }
    }
    return document;
}

}  // namespace Strova::CrossPromo
